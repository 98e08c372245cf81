// Top-level functions and constants, and the flash.utils functions a movie calls first.
#include <cmath>

#include "avm2/NumberFormat.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Reads an optional sign, an optional 0x prefix and then digits until one does not fit the radix,
// so trailing text is ignored: "12px" gives 12. A radix of 0 means detect it: "0x1F" gives 31,
// while "010" has no octal meaning and gives 10.
double parseInt(const String& s, int radix) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    // The sign is consumed whether it is plus or minus, and before the prefix test, so "-0x10"
    // reads as -16.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // An explicit radix of 16 also accepts the prefix. With any other radix the x ends the number,
    // so "0x10" in radix 10 gives 0.
    if ((radix == 0 || radix == 16) && i + 1 < s.size() && s[i] == '0' &&
        (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        radix = 16;
    }
    if (radix == 0) radix = 10;
    // Checked only after 0 has been replaced by 16 or 10; a radix outside 2 to 36 gives NaN.
    if (radix < 2 || radix > 36) return std::nan("");
    double value = 0;
    size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
        const char16_t c = s[i];
        // Letters count on from 10 in either case, up to 35 for z. The 99 is above every permitted
        // radix, so any other character stops the loop.
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'z' ? c - 'a' + 10
                : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                       : 99;
        if (d >= radix) break;
        // Accumulates in a double, so a long run of digits loses precision instead of wrapping
        // around.
        value = value * radix + d;
    }
    // Tells "no digits" from a real zero: "", "-" and "0x" give NaN, but "0" gives 0.
    if (digits == 0) return std::nan("");
    return negative ? -value : value;
}

double parseFloat(const String& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    // The longest prefix that reads as a decimal literal.
    double best = std::nan("");
    // Shortens the candidate from the right and stops at the first one stringToNumber accepts. For
    // "3.5kg" it tries "3.5kg", then "3.5k", then takes "3.5".
    for (size_t end = s.size(); end > i; --end) {
        const String part = s.substr(i, end - i);
        // Keeps hexadecimal out of parseFloat: for "0x10" each prefix holding the x is skipped,
        // which leaves "0" and a result of 0.
        if (part.find_first_of(u"xX") != String::npos) continue;
        const double d = stringToNumber(part);
        if (!std::isnan(d) && part.find_first_not_of(u" \t\r\n") != String::npos) {
            best = d;
            break;
        }
    }
    return best;
}

}  // namespace

void installGlobalFunctions(Machine& m) {
    const NamespaceId global = NameTable::kPublic;
    m.defineBuiltin(global, m.names().atom("NaN"), Value::number(std::nan("")));
    m.defineBuiltin(global, m.names().atom("Infinity"), Value::number(INFINITY));
    m.defineBuiltin(global, m.names().atom("undefined"), Value());

    defineLibraryFunction(
        m, "", "trace",
        [](Machine& m, const Value&, std::span<const Value> args) {
            String line;
            // Arguments are joined by single spaces into one line; a call without arguments still
            // sends an empty line to the sink.
            for (size_t i = 0; i < args.size(); ++i) {
                if (i) line += u' ';
                line += *m.toString(args[i]);
            }
            m.traceSink(toUtf8(line));
            return Value();
        },
        1);
    defineLibraryFunction(
        m, "", "isNaN",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return Value::boolean(std::isnan(m.toNumber(arg(args, 0))));
        },
        1);
    defineLibraryFunction(
        m, "", "isFinite",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return Value::boolean(std::isfinite(m.toNumber(arg(args, 0))));
        },
        1);
    defineLibraryFunction(
        m, "", "parseInt",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // A radix that converts to 0, as undefined does, makes parseInt detect the base from
            // the text.
            return Value::number(parseInt(*m.toString(arg(args, 0)), m.toInt32(arg(args, 1))));
        },
        2);
    defineLibraryFunction(
        m, "", "parseFloat",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return Value::number(parseFloat(*m.toString(arg(args, 0))));
        },
        1);

    // The player's clock, the one timers run on.
    defineLibraryFunction(
        m, "flash.utils", "getTimer",
        [](Machine& m, const Value&, std::span<const Value>) {
            // Rounds down to whole units, so 16.9 is reported as 16.
            return Value::integer(static_cast<int32_t>(std::floor(m.timers.now())));
        },
        0);
    defineLibraryFunction(
        m, "flash.utils", "getQualifiedClassName",
        [](Machine& m, const Value&, std::span<const Value> args) {
            const Value v = arg(args, 0);
            // Undefined and null are answered here, before classOf is asked about the value.
            if (v.isUndefined()) return Value::string(u"void");
            if (v.isNull()) return Value::string(u"null");
            // For a number the answer is int or Number, decided by the machine's own type test;
            // uint is not reported.
            if (v.isNumber())
                return Value::string(m.isType(v, m.builtins().intClass) ? u"int" : u"Number");
            // A class object reports its own name, not the name of the class it is an instance of.
            if (v.isObject())
                if (auto* c = dynamic_cast<ClassObject*>(v.asObject()))
                    return Value::string(c->qualifiedName);
            return Value::string(m.classOf(v)->qualifiedName);
        },
        1);
    defineLibraryFunction(
        m, "flash.utils", "getQualifiedSuperclassName",
        [](Machine& m, const Value&, std::span<const Value> args) {
            const Value v = arg(args, 0);
            if (v.isNullish()) return Value::null();
            // A class passed in is used directly and any other value through its class, so both a
            // class and its instance lead to the same superclass.
            ClassObject* cls = v.isObject() && dynamic_cast<ClassObject*>(v.asObject())
                                   ? static_cast<ClassObject*>(v.asObject())
                                   : m.classOf(v);
            // A class without a base, at the root of the hierarchy, gives null.
            return cls && cls->base ? Value::string(cls->base->qualifiedName) : Value::null();
        },
        1);
    defineLibraryFunction(
        m, "flash.utils", "getDefinitionByName",
        [](Machine& m, const Value&, std::span<const Value> args) {
            const String name = *m.toString(arg(args, 0));
            const Value found = m.definitionByName(name);
            // The lookup signals a missing name with undefined, which scripts see as
            // ReferenceError 1065.
            if (found.isUndefined())
                m.throwError(ErrorType::ReferenceError, 1065,
                             "Variable " + toUtf8(name) + " is not defined.");
            return found;
        },
        1);
}

}  // namespace swf::avm2
