#include "StrToInt.h"

#include <optional>
#include <string_view>

#include "Exceptions.h"

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
    unsigned value;
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    else
        return std::nullopt;
    return value;
}

// The magnitude of a run of digits that must make up all of `digits`; nothing when a character is
// not a digit, the run is empty, or the magnitude passes `limit`.
std::optional<uint64_t> Magnitude(std::string_view digits, unsigned base, uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    for (const char c : digits) {
        const auto digit = DigitValue(c, base);
        if (!digit) return std::nullopt;
        magnitude = magnitude * base + *digit;
        // Leading zeros keep the value at 0, so any number of them is fine.
        if (magnitude > limit) return std::nullopt;
    }
    return magnitude;
}

std::optional<int32_t> Convert(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::string_view hexDigits;
    bool hex = true;
    if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X'))
        hexDigits = s.substr(1);
    else if (s.starts_with("0x") || s.starts_with("0X"))
        hexDigits = s.substr(2);
    else
        hex = false;

    if (hex) {
        // Eight significant digits at most, taken as a 32-bit pattern.
        const auto magnitude = Magnitude(hexDigits, 16, 0xFFFFFFFFu);
        if (!magnitude) return std::nullopt;
        uint32_t pattern = static_cast<uint32_t>(*magnitude);
        if (negative) pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    const auto magnitude = Magnitude(s, 10, limit);
    if (!magnitude) return std::nullopt;
    const int64_t value =
        negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t StrToInt(const std::string& text) {
    if (const auto value = Convert(text)) return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}
