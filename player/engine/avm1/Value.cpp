/*
 * Converts primitive values between numbers, text, booleans and 32-bit integers, with rules that
 * depend on the file version. stringToNumber trims the text, takes off the sign and passes the
 * rest to parseDigits or parseDecimal, which answer NaN for text they can't read in full.
 * numberToString goes the other way, and the primitive conversions and toBoolean switch on the
 * type and lean on these two. No state is shared, so the order of calls does not matter.
 */
#include "avm1/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "avm1/Object.h"

namespace swf::avm {

// A null pointer is stored as Null, so a Value built from one reports isNull and not isObject.
Value::Value(ObjectPtr o) {
    if (o)
        v_ = std::move(o);
    else
        v_ = Null{};
}

std::string numberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero as well, which therefore prints without a sign.
    if (n == 0) return "0";
    std::string sign;
    if (n < 0) {
        sign = "-";
        n = -n;
    }
    // 15 significant digits, then the ECMA layout by the decimal exponent.
    char buf[40];
    // One digit before the point and 14 after it. 1234.5 gives 1.23450000000000e+03, so digits
    // becomes 12345 once its zeros are stripped, and exp10 is 3.
    std::snprintf(buf, sizeof buf, "%.14e", n);
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exp10 = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = static_cast<int>(digits.size());
    const int e = exp10 + 1;  // position of the decimal point after the first `e` digits
    std::string out;
    // Whole numbers are padded with zeros: 1200 has digits 12, k = 2 and e = 4, so two zeros
    // follow. 1e20 still has e = 21 and is written out in full.
    if (k <= e && e <= 21) {
        // e - k can't be negative here, which the cast to size_t relies on.
        out = digits + std::string(static_cast<size_t>(e - k), '0');
    } else if (0 < e && e <= 21) {
        // The point falls inside the digits: 12345 with e = 4 gives 1234.5.
        out =
            digits.substr(0, static_cast<size_t>(e)) + "." + digits.substr(static_cast<size_t>(e));
    } else if (-6 < e && e <= 0) {
        // Small fractions: 0.00001 has digits 1 and e = -4, so four zeros go between the point and
        // the digit.
        out = "0." + std::string(static_cast<size_t>(-e), '0') + digits;
    } else {
        // Exponent form for the rest: 1e21 has e = 22 and gives 1e+21, while 1e-7 has e = -6 and
        // gives 1e-7.
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (e - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(e - 1));
    }
    return sign + out;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

double parseDigits(std::string_view s, int base) {
    if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::numeric_limits<double>::quiet_NaN();
        // Rejects a digit the base lacks, such as 9 in base 8.
        if (d >= base) return std::numeric_limits<double>::quiet_NaN();
        v = v * base + d;
    }
    return v;
}

double parseDecimal(std::string_view s) {
    // digits [. digits] [e [+-] digits], at least one digit in the mantissa.
    size_t i = 0;
    bool mantissa = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, mantissa = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, mantissa = true;
    }
    if (!mantissa) return std::numeric_limits<double>::quiet_NaN();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t digitsStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == digitsStart) return std::numeric_limits<double>::quiet_NaN();
        i = j;
    }
    if (i != s.size()) return std::numeric_limits<double>::quiet_NaN();
    // The shape is checked first because strtod alone would stop at trailing text and also accept
    // words such as inf and nan. The copy supplies the terminating zero that a string_view need
    // not have.
    return std::strtod(std::string(s).c_str(), nullptr);
}

}  // namespace

double stringToNumber(std::string_view s, int version) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    double result = nan;
    if (!s.empty()) {
        double sign = 1;
        std::string_view body = s;
        // The sign is taken once, before the form is chosen, so -0x10 reads as -16 and a second
        // sign makes the text NaN.
        if (body.front() == '-' || body.front() == '+') {
            if (body.front() == '-') sign = -1;
            body.remove_prefix(1);
        }
        if (body == "Infinity") {
            result = sign * std::numeric_limits<double>::infinity();
        } else if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
            result = sign * parseDigits(body.substr(2), 16);
        } else if (body.size() > 1 && body[0] == '0' &&
                   body.find_first_not_of("01234567") == std::string_view::npos) {
            result = sign * parseDigits(body.substr(1), 8);
        } else {
            result = sign * parseDecimal(body);
        }
    }
    // Files of version 4 and older read text that is not a number as 0.
    if (version <= 4 && std::isnan(result)) return 0;
    return result;
}

double primitiveToNumber(const Value& v, int version) {
    switch (v.type()) {
        case Type::Undefined:
            return version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
        case Type::Null:
            return version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
        case Type::Boolean:
            return v.boolean() ? 1 : 0;
        case Type::Number:
            return v.number();
        case Type::String:
            return stringToNumber(v.string(), version);
        case Type::Object:
            break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::string primitiveToString(const Value& v, int version) {
    switch (v.type()) {
        case Type::Undefined:
            return version >= 7 ? "undefined" : "";
        case Type::Null:
            return "null";
        case Type::Boolean:
            return v.boolean() ? "true" : "false";
        case Type::Number:
            return numberToString(v.number());
        case Type::String:
            return v.string();
        case Type::Object:
            break;
    }
    return "[object Object]";
}

bool toBoolean(const Value& v, int version) {
    switch (v.type()) {
        case Type::Undefined:
        case Type::Null:
            return false;
        case Type::Boolean:
            return v.boolean();
        case Type::Number:
            return v.number() != 0 && !std::isnan(v.number());
        case Type::String: {
            // From version 7 any text with characters is true. Before that the text counts as a
            // number, so "true" is NaN and gives false, while "1" gives true.
            if (version >= 7) return !v.string().empty();
            const double n = stringToNumber(v.string(), version);
            return n != 0 && !std::isnan(n);
        }
        case Type::Object:
            return true;
    }
    return false;
}

double toInteger(double n) {
    if (std::isnan(n)) return 0;
    return std::trunc(n);
}

uint32_t toUint32(double n) {
    if (std::isnan(n) || std::isinf(n)) return 0;
    // fmod keeps the sign of its first operand, so negative numbers are shifted up once: -1
    // becomes 4294967295. Without the shift the cast below would be undefined for them.
    double t = std::fmod(std::trunc(n), 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return static_cast<uint32_t>(t);
}

// Reads the same 32 bits as signed, so 4294967295 comes back as -1.
int32_t toInt32(double n) {
    return static_cast<int32_t>(toUint32(n));
}

}  // namespace swf::avm
