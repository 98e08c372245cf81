// Global functions: parseInt, parseFloat, isNaN, isFinite, escape, unescape, ASSetPropFlags,
// updateAfterEvent (the timer functions are in Timers.cpp).
#include <cmath>
#include <limits>

#include "avm1/Utf8.h"
#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Reads a sign, a radix prefix and then as many digits as fit the radix, ignoring what follows:
// "12px" gives 12. A radix of 0 means it is to be worked out from the text. No digit at all gives
// NaN.
double parseIntText(std::string_view s, int radix) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    double sign = 1;
    // The sign is taken before the prefix, so "-0x10" reads as -16.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (s.front() == '-') sign = -1;
        s.remove_prefix(1);
    }
    if (radix == 0) {
        // A leading 0 followed by something else selects octal: "010" gives 8, and "08" gives 0
        // because 8 ends the digits. The size test keeps a lone "0" decimal.
        if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            radix = 16;
            s.remove_prefix(2);
        } else if (s.size() >= 2 && s[0] == '0') {
            radix = 8;
        } else {
            radix = 10;
        }
    } else if (radix == 16 && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
    }
    // Checked after the prefix step so that 0 has been replaced by then; what is left outside 2 to
    // 36, such as 1 or a negative radix, gives NaN.
    if (radix < 2 || radix > 36) return nan;
    double v = 0;
    bool any = false;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            break;
        // Letters count as 10 to 35 in either case, so this test is what stops "1F" after the 1 in
        // base 10.
        if (d >= radix) break;
        // Summed as a double, so long input does not wrap around as an int would; above 2^53 the
        // result loses exactness.
        v = v * radix + d;
        any = true;
    }
    // any tells "0", which is zero, from "" or "-" or "0x", which held no digit.
    return any ? sign * v : nan;
}

// Finds the end of the number by hand and leaves the conversion to strtod. The hand scan sets the
// accepted grammar: for "0x10" it stops at the x, so strtod, which would take hexadecimal, sees
// just "0".
double parseFloatText(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    // The longest prefix that reads as a decimal number.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Matches a prefix, so text after the word is ignored. s[0] exists here because the match
    // proves that s is not empty.
    if (s.substr(i).starts_with("Infinity")) return s[0] == '-' ? -INFINITY : INFINITY;
    const size_t digitsStart = i;
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, while "." and "-" give
    // NaN.
    if (!digits) return std::numeric_limits<double>::quiet_NaN();
    // The exponent is scanned with its own index and i moves only once a digit is found, so "2e+"
    // reads as 2 and "1.5e3x" as 1500.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    (void)digitsStart;
    // strtod needs text ending in a zero byte, which a view does not promise, hence the copy.
    return std::strtod(std::string(s.substr(0, i)).c_str(), nullptr);
}

// The parameter is unsigned because isalnum is undefined for negative values, which bytes above
// 127 would be as plain char on some platforms.
bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '@' || c == '*' || c == '_' || c == '-' || c == '.' ||
           c == '/' || c == '+';
}

// Gives -1 for a character that is not a hex digit; unescape tests for that before it does
// arithmetic with the result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void installGlobalFunctions(Interpreter& vm) {
    const ObjectPtr& g = vm.global();
    g->put("NaN", std::numeric_limits<double>::quiet_NaN(), DontEnum);
    g->put("Infinity", std::numeric_limits<double>::infinity(), DontEnum);
    method(vm, g, "parseInt", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const Value r = arg(args, 1);
        // An absent radix becomes 0, which tells parseIntText to choose one from the prefix.
        const int radix = r.isUndefined() ? 0 : static_cast<int>(toInteger(vm.toNumber(r)));
        return Value(parseIntText(vm.toString(arg(args, 0)), radix));
    });
    method(vm, g, "parseFloat", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return Value(parseFloatText(vm.toString(arg(args, 0))));
    });
    method(vm, g, "isNaN", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        // The argument is converted first, so text is judged by the number it converts to;
        // isFinite does the same.
        return Value(std::isnan(vm.toNumber(arg(args, 0))));
    });
    method(vm, g, "isFinite", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return Value(std::isfinite(vm.toNumber(arg(args, 0))));
    });
    method(vm, g, "escape", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        // Works on bytes, so a character stored as two UTF-8 bytes, C3 A9 say, comes out as two
        // groups: "%C3%A9".
        for (unsigned char c : vm.toString(arg(args, 0))) {
            // unreserved lets '+' through, so it is excluded here and written as "%2B".
            if (unreserved(c) && c != '+') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        // Measured on the output, which can be three times as long as the input.
        vm.checkStringSize(out.size());
        vm.spendCopy(out.size());
        return Value(out);
    });
    method(vm, g, "unescape", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const std::string s = vm.toString(arg(args, 0));
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // Both following characters must exist and be hex digits, or the percent sign is
            // copied as it stands: "100%" is unchanged and "%%41" becomes "%A". For "%41" the byte
            // is 4 * 16 + 1 = 65, an "A".
            if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                hexValue(s[i + 2]) >= 0) {
                out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
                // Skips the two digits; the loop's own step skips the percent sign.
                i += 2;
            } else {
                out += s[i];
            }
        }
        return Value(out);
    });
    method(vm, g, "ASSetPropFlags", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const Value target = arg(args, 0);
        if (!target.isObject()) return Value();
        Object& o = *target.object();
        std::vector<std::string> names;
        const Value list = arg(args, 1);
        // The name list takes three forms: null or undefined means the names the object itself
        // lists, an array gives one name per element, and other values are read as comma-separated
        // text.
        if (list.isNull() || list.isUndefined()) {
            names = o.keys(false);
        } else if (auto* a = dynamic_cast<ArrayObject*>(list.asObject())) {
            for (const auto& e : a->elements) names.push_back(vm.toString(e));
        } else {
            const std::string s = vm.toString(list);
            size_t start = 0;
            // The <= lets text ending in a comma yield a final empty name, and empty text yield
            // one empty name. Names are not trimmed: "a, b" gives "a" and " b".
            while (start <= s.size()) {
                const auto comma = s.find(',', start);
                names.push_back(s.substr(
                    start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        // Just the low three bits reach setFlags, so 15 acts as 7 and 8 as 0.
        const auto set = static_cast<uint8_t>(toUint32(vm.toNumber(arg(args, 2))) & 7);
        const auto clear = static_cast<uint8_t>(toUint32(vm.toNumber(arg(args, 3))) & 7);
        for (const auto& n : names) o.setFlags(n, set, clear);
        return Value();
    });
    // The player draws after every event anyway; there is nothing more to ask for.
    method(vm, g, "updateAfterEvent",
           [](Interpreter&, const Value&, std::span<const Value>) { return Value(); });
}

}  // namespace swf::avm::builtins
