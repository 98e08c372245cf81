/*
 * Converts doubles to the language's text and back, and wraps them to 32-bit integers. Plain
 * printing takes the shortest round-trip digits and only decides where the point or exponent goes,
 * while the fixed, exponential and precision forms let snprintf round and then tidy its text. The
 * precision form picks one of the other two, and all three hand NaN and the infinities to
 * numberToString. Nothing is kept between calls.
 */
#include "avm2/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace swf::avm2 {
namespace {

String ascii(const std::string& s) {
    return String(s.begin(), s.end());
}

// The shortest digits that read back to `d` (d finite, > 0) and the decimal exponent n with
// d = 0.digits * 10^n.
void shortestDigits(double d, std::string& digits, int& n) {
    // The digits are appended, so the string must come in empty. 1500 prints as 1.5e+03, giving
    // digits 15 and n = 3 + 1 = 4, since 0.15 * 10^4 is 1500.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits.push_back(text[i]);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    n = std::stoi(text.substr(e + 1)) + 1;
}

bool isSpace(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 ||
           c == 0xFEFF || c == 0x2028 || c == 0x2029 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x3000 || c == 0x1680 || c == 0x202F || c == 0x205F;
}

}  // namespace

String numberToString(double d) {
    if (std::isnan(d)) return u"NaN";
    // Also catches negative zero, which therefore prints without a sign.
    if (d == 0) return u"0";
    if (std::isinf(d)) return d > 0 ? u"Infinity" : u"-Infinity";
    if (d < 0) return u"-" + numberToString(-d);
    std::string digits;
    int n = 0;
    shortestDigits(d, digits, n);
    const int k = static_cast<int>(digits.size());
    std::string out;
    // k is the digit count and n the place of the point: 1500 (k 2, n 4) is padded with two zeros,
    // 12.5 (k 3, n 2) is split after 12, and 0.05 (n -1) gets one zero after the point. 1e21 has n
    // 22 and 1e-7 has n -6, so both take the exponent form.
    if (k <= n && n <= 21) {
        out = digits + std::string(n - k, '0');
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(-n, '0') + digits;
    } else {
        const int e = n - 1;
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += e >= 0 ? "e+" + std::to_string(e) : "e-" + std::to_string(-e);
    }
    return ascii(out);
}

// Peels integer digits off by remainder and division, lowest first, then fraction digits by
// multiplication: 255.5 in radix 16 gives f, f, then 0.5 * 16 = 8, so ff.8. The radix must be 2 to
// 36, as each digit indexes a 36-character table.
String numberToString(double d, int radix) {
    if (radix == 10 || std::isnan(d) || std::isinf(d)) return numberToString(d);
    const bool negative = d < 0;
    double integral = std::floor(std::fabs(d));
    double fraction = std::fabs(d) - integral;
    std::string out;
    do {
        const int digit = static_cast<int>(std::fmod(integral, radix));
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[digit]);
        integral = std::floor(integral / radix);
    } while (integral > 0);
    if (fraction > 0) {
        out += '.';
        // A fraction may have no short form in the radix, so it is cut off, not rounded, after 20
        // digits.
        for (int i = 0; i < 20 && fraction > 0; ++i) {
            fraction *= radix;
            const int digit = static_cast<int>(fraction);
            out += "0123456789abcdefghijklmnopqrstuvwxyz"[digit];
            fraction -= digit;
        }
    }
    return ascii(negative ? "-" + out : out);
}

double stringToNumber(const String& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    if (begin == end) return 0;
    std::string text;
    for (size_t i = begin; i < end; ++i) {
        if (s[i] > 0x7F) return std::numeric_limits<double>::quiet_NaN();
        text.push_back(static_cast<char>(s[i]));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string_view body = text;
    bool negative = false;
    // The sign is taken off here and applied at each numeric return, so -0x10 gives -16. A lone
    // sign leaves no digits and ends as NaN.
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") return negative ? -INFINITY : INFINITY;
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        double v = 0;
        for (char c : body.substr(2)) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0) return nan;
            v = v * 16 + digit;
        }
        return negative ? -v : v;
    }
    // Decimal: digits, optional fraction, optional exponent, nothing else.
    size_t i = 0, mantissaDigits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
        ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return nan;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        const size_t digitsStart = j;
        while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
        if (j == digitsStart) return nan;
        i = j;
    }
    // strtod would accept a valid prefix, so the scan must have used up the whole text first: 12px
    // stops at index 2 of 4 and is NaN.
    if (i != body.size()) return nan;
    const double v = std::strtod(std::string(body).c_str(), nullptr);
    return negative ? -v : v;
}

int32_t toInt32(double d) {
    return static_cast<int32_t>(toUint32(d));
}

uint32_t toUint32(double d) {
    if (std::isnan(d) || std::isinf(d)) return 0;
    const double t = std::trunc(d);
    if (t >= 0 && t < 4294967296.0) return static_cast<uint32_t>(t);
    // Casting a double outside the range of uint32_t is undefined, so the value is first wrapped
    // modulo 2^32. For -1, fmod keeps -1 and adding 2^32 gives 4294967295, which toInt32 turns
    // back into -1.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<uint32_t>(m);
}

std::optional<String> numberToFixed(double d, int digits) {
    if (digits < 0 || digits > 20) return std::nullopt;
    if (std::isnan(d) || std::fabs(d) >= 1e21) return numberToString(d);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, d);
    std::string text = buffer;
    // A result without a nonzero digit drops its sign: -0.001 to two digits is 0.00.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return ascii(text);
}

std::optional<String> numberToExponential(double d, int digits) {
    if (digits < 0 || digits > 20) return std::nullopt;
    if (std::isnan(d) || std::isinf(d)) return numberToString(d);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits, d);
    std::string text = buffer;
    // C writes at least two exponent digits and a '+'; the language writes e+1, e-7.
    const size_t e = text.find('e');
    const char sign = text[e + 1];
    std::string exponent = text.substr(e + 2);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    return ascii(text.substr(0, e) + "e" + sign + exponent);
}

std::optional<String> numberToPrecision(double d, int precision) {
    if (precision < 1 || precision > 21) return std::nullopt;
    if (std::isnan(d) || std::isinf(d)) return numberToString(d);
    if (d == 0) return numberToFixed(0, precision - 1);
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(d))));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, d);
    // The exponent is read after rounding, which can raise it: 9.99 to two digits prints as
    // 1.0e+01, so the exponent is 1 and the fixed form gets 2 - 1 - 1 = 0 decimals, giving 10.
    const int rounded =
        std::atoi(std::string(buffer).substr(std::string(buffer).find('e') + 1).c_str());
    (void)e;
    if (rounded < -6 || rounded >= precision) return numberToExponential(d, precision - 1);
    return numberToFixed(d, precision - 1 - rounded);
}

}  // namespace swf::avm2
