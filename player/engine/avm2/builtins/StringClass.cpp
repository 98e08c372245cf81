// String: immutable UTF-16 text. Methods are traits of the class in the public and AS3
// namespaces, so typed and untyped calls find the same function.
#include <algorithm>
#include <cmath>

#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/RegExpObject.h"

namespace swf::avm2 {
namespace {

// Builds the script-visible String class: its call as a conversion, the length getter, the
// instance methods and the static fromCharCode. In the instance methods `text` converts the
// receiver to a local copy of its characters, which a method may then change or move without
// touching the script's value. `position` turns optional index arguments into offsets that stay
// within that copy, so they can go straight to find and substr. The pattern methods convert their
// receiver and arguments here, then leave the work to stringMatch, stringSearch, stringReplace and
// stringSplit.
String text(Machine& m, const Value& self) {
    return *m.toString(self);
}

// A position argument clamped into [0, length]; negative counts from the end when `fromEnd`.
size_t position(Machine& m, const Value& v, size_t length, bool fromEnd, double fallback) {
    // The fallback stands in only for undefined and passes through the same truncation and
    // clamping, so a caller may give a fallback larger than the text.
    double d = v.isUndefined() ? fallback : m.toNumber(v);
    // NaN has to go before the clamp, because it compares false with both bounds and converting it
    // to size_t is undefined.
    if (std::isnan(d)) d = 0;
    d = std::trunc(d);
    // In a text of 5, -2 becomes 3, while -9 becomes -4 and is then clamped to 0.
    if (fromEnd && d < 0) d += static_cast<double>(length);
    return static_cast<size_t>(std::clamp(d, 0.0, static_cast<double>(length)));
}

}  // namespace

void installStringClass(Machine& m) {
    auto& b = m.builtins();
    ClassObject* s = b.stringClass =
        m.defineBuiltinClass("", "String", b.objectClass, BuiltinType::String);
    s->isFinal = true;
    // Called as a function, String converts its argument; the count is tested rather than the
    // value, so String() is empty while String(undefined) still goes through toString.
    s->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        return args.empty() ? Value::string(String()) : Value::string(m.toString(args[0]));
    };
    m.addGetter(s, "length", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::integer(static_cast<int32_t>(text(m, self).size()));
    });
    m.addMethod(
        s, "charAt",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            // Truncation is toward zero, so -0.5 selects the first character. NaN fails both
            // comparisons below and ends up with the out-of-range result, an empty string.
            const double i =
                std::trunc(m.toNumber(arg(args, 0).isUndefined() ? Value::integer(0) : args[0]));
            return Value::string(i >= 0 && i < t.size() ? String(1, t[static_cast<size_t>(i)])
                                                        : String());
        },
        1);
    m.addMethod(
        s, "charCodeAt",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            const double i =
                std::trunc(m.toNumber(arg(args, 0).isUndefined() ? Value::integer(0) : args[0]));
            // An out-of-range index gives NaN rather than 0, since 0 is a valid code unit.
            return i >= 0 && i < t.size() ? Value::integer(t[static_cast<size_t>(i)])
                                          : Value::number(std::nan(""));
        },
        1);
    m.addMethod(s, "concat", [](Machine& m, const Value& self, std::span<const Value> args) {
        String t = text(m, self);
        for (const auto& a : args) t += *m.toString(a);
        return Value::string(std::move(t));
    });
    m.addMethod(
        s, "indexOf",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            // A start past the end is clamped to the length, where an empty search text is still
            // found: "abc".indexOf("", 9) gives 3.
            const size_t from = position(m, arg(args, 1), t.size(), false, 0);
            const size_t at = t.find(*m.toString(arg(args, 0)), from);
            return Value::integer(at == String::npos ? -1 : static_cast<int32_t>(at));
        },
        1);
    m.addMethod(
        s, "lastIndexOf",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            // The large fallback is clamped to the length, so without a second argument the whole
            // text is searched. rfind takes the last occurrence that starts at or before `from`:
            // "abcabc" searched for "abc" from 2 gives 0.
            const size_t from = position(m, arg(args, 1), t.size(), false, 0x7FFFFFFF);
            const size_t at = t.rfind(*m.toString(arg(args, 0)), from);
            return Value::integer(at == String::npos ? -1 : static_cast<int32_t>(at));
        },
        1);
    m.addMethod(
        s, "localeCompare",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // The comparison goes by code unit and ignores the locale, so "B" (66) sorts before
            // "a" (97). The result is reduced to -1, 0 or 1.
            const int c = text(m, self).compare(*m.toString(arg(args, 0)));
            return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
        },
        1);
    m.addMethod(
        s, "slice",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            const size_t from = position(m, arg(args, 0), t.size(), true, 0);
            const size_t to =
                position(m, arg(args, 1), t.size(), true, static_cast<double>(t.size()));
            // Unlike substring, crossed ends are not swapped: on "hello", slice(-3, -1) takes 2 to
            // 4 and gives "ll", while slice(4, 1) gives "".
            return Value::string(from < to ? t.substr(from, to - from) : String());
        },
        2);
    m.addMethod(
        s, "substring",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            size_t from = position(m, arg(args, 0), t.size(), false, 0);
            size_t to = position(m, arg(args, 1), t.size(), false, static_cast<double>(t.size()));
            // Crossed ends are exchanged, so substring(4, 1) on "hello" gives "ell"; this also
            // keeps the subtraction below from wrapping.
            if (from > to) std::swap(from, to);
            return Value::string(t.substr(from, to - from));
        },
        2);
    m.addMethod(
        s, "substr",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const String t = text(m, self);
            const size_t from = position(m, arg(args, 0), t.size(), true, 0);
            // The second argument is a count, not an end; left out, it is the full length and gets
            // cut to what remains after `from`.
            double count = arg(args, 1).isUndefined() ? static_cast<double>(t.size())
                                                      : std::trunc(m.toNumber(args[1]));
            if (std::isnan(count) || count < 0) count = 0;
            // The minimum is taken in doubles before the cast, so a huge or infinite count never
            // reaches size_t.
            return Value::string(t.substr(
                from, static_cast<size_t>(std::min(count, static_cast<double>(t.size() - from)))));
        },
        2);
    for (const char* name : {"toLowerCase", "toLocaleLowerCase"}) {
        m.addMethod(s, name, [](Machine& m, const Value& self, std::span<const Value>) {
            String t = text(m, self);
            // Only ASCII letters change case. The bound also keeps the argument within the range
            // std::tolower accepts.
            for (auto& c : t)
                if (c < 128) c = static_cast<char16_t>(std::tolower(c));
            return Value::string(std::move(t));
        });
    }
    for (const char* name : {"toUpperCase", "toLocaleUpperCase"}) {
        m.addMethod(s, name, [](Machine& m, const Value& self, std::span<const Value>) {
            String t = text(m, self);
            // As in the lower-case pair, code units from 128 up are left as they are.
            for (auto& c : t)
                if (c < 128) c = static_cast<char16_t>(std::toupper(c));
            return Value::string(std::move(t));
        });
    }
    m.addMethod(s, "toString", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(text(m, self));
    });
    m.addMethod(s, "valueOf", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(text(m, self));
    });
    m.addMethod(
        s, "split",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // An omitted limit becomes the largest uint32, in effect no limit; an explicit -1
            // converts to the same value.
            const uint32_t limit = arg(args, 1).isUndefined() ? 0xFFFFFFFFu : m.toUint32(args[1]);
            return stringSplit(m, text(m, self), arg(args, 0), limit);
        },
        2);
    m.addMethod(
        s, "replace",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            return stringReplace(m, text(m, self), arg(args, 0), arg(args, 1));
        },
        2);
    m.addMethod(
        s, "match",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            return stringMatch(m, text(m, self), arg(args, 0));
        },
        1);
    m.addMethod(
        s, "search",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            return stringSearch(m, text(m, self), arg(args, 0));
        },
        1);
    m.addStaticMethod(
        s, "fromCharCode",
        [](Machine& m, const Value&, std::span<const Value> args) {
            String t;
            // Each argument gives one code unit from its low 16 bits: 65601 (0x10041) becomes
            // 0x41, "A". A character beyond 16 bits must be passed as its two surrogates.
            for (const auto& a : args) t.push_back(static_cast<char16_t>(m.toUint32(a) & 0xFFFF));
            return Value::string(std::move(t));
        },
        1);
}

}  // namespace swf::avm2
