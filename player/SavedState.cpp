/*
 * Decodes a little-endian byte stream into an extent and a list of typed values that callers look
 * up by position. Parse throws on a short or wrongly signed header; after that, a value it cannot
 * read ends the list, and the values before it are kept.
 */
#include "SavedState.h"

#include "Exceptions.h"

namespace {
constexpr uint32_t kSignature = 0x55665567;
constexpr size_t kMaxValues = 64;

// Works from the highest byte down, so the bytes 08 00 read as 8. Callers check beforehand that
// the range lies inside the span.
uint32_t ReadLe(std::span<const uint8_t> b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
}  // namespace

std::optional<QString> SavedState::String(size_t number) const {
    if (number < 1 || number > values.size()) return std::nullopt;
    if (const auto* s = std::get_if<QString>(&values[number - 1])) return *s;
    return std::nullopt;
}

std::optional<bool> SavedState::Boolean(size_t number) const {
    if (number < 1 || number > values.size()) return std::nullopt;
    if (const auto* b = std::get_if<bool>(&values[number - 1])) return *b;
    return std::nullopt;
}

SavedState SavedState::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() < 16 || ReadLe(bytes, 0, 4) != kSignature)
        throw EOleError("The movie player's saved state is not valid");
    SavedState state;
    state.extent = QSize(static_cast<int>(ReadLe(bytes, 8, 4)), static_cast<int>(ReadLe(bytes, 12, 4)));
    size_t at = 16;
    while (at + 2 <= bytes.size() && state.values.size() < kMaxValues) {
        const uint32_t tag = ReadLe(bytes, at, 2);
        at += 2;
        if (tag == 11 && at + 2 <= bytes.size()) {
            state.values.emplace_back(ReadLe(bytes, at, 2) != 0);
            at += 2;
        } else if (tag == 8 && at + 4 <= bytes.size()) {
            const uint32_t count = ReadLe(bytes, at, 4);
            at += 4;
            // Comparing with the bytes left, rather than adding count to at, cannot overflow for a
            // huge count.
            if (count > bytes.size() - at || count % 2 != 0) break;
            QString text;
            // The count is in bytes and the last UTF-16 unit is left out: 6 bytes give two
            // characters, 2 or 0 give an empty string.
            for (size_t i = 0; i + 2 < count; i += 2)
                text.append(QChar(static_cast<char16_t>(ReadLe(bytes, at + i, 2))));
            state.values.emplace_back(text);
            at += count;
        } else {
            // An unknown tag has no known length, so nothing after it can be located.
            break;
        }
    }
    return state;
}
