// Boolean, Number, int, uint and void: classes of primitive values. Their methods live on the
// prototypes, which number and boolean values look up.
#include <cmath>
#include <limits>

#include "avm2/NumberFormat.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Installs the classes of primitive values and the conversions that run when they are called as
// functions. One loop gives Number, int and uint the same prototype methods, so these classes
// differ in their conversion and their constants. Those methods take the receiver through
// thisNumber, which reads Number's own prototype as 0 and throws for other values that are no
// number. The number formatting functions then make the text, and report a digit count out of
// range by returning none, which becomes a RangeError.
double thisNumber(Machine& m, const Value& self) {
    if (self.isNumber()) return self.asNumber();
    if (self.isObject() && self.asObject() == m.builtins().numberClass->prototype) return 0;
    m.throwError(ErrorType::TypeError, 1004,
                 "Method Number.prototype.toString was invoked on an incompatible object.");
}

// Unwraps a formatting result. The name passed as range goes into the message, giving for example
// "Number.toFixed has a range of 0 to 20."; toPrecision has other bounds and so builds its own
// message.
Value formatted(Machine& m, std::optional<String> text, const char* range) {
    if (!text)
        m.throwError(ErrorType::RangeError, 1002,
                     std::string("Number.") + range + " has a range of 0 to 20.");
    return Value::string(std::move(*text));
}

}  // namespace

void installPrimitiveClasses(Machine& m) {
    auto& b = m.builtins();
    ClassObject* voidClass = m.defineBuiltinClass("", "void", nullptr, BuiltinType::Void);
    voidClass->instanceInit = nullptr;

    b.booleanClass = m.defineBuiltinClass("", "Boolean", b.objectClass, BuiltinType::Boolean);
    b.booleanClass->isFinal = true;
    b.booleanClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        return Value::boolean(m.toBoolean(arg(args, 0)));
    };
    m.addPrototypeMethod(
        b.booleanClass, "toString", [](Machine& m, const Value& self, std::span<const Value>) {
            // A receiver that is no boolean, such as Boolean.prototype, reads as false instead of
            // throwing, unlike the number methods.
            return Value::string(m.toString(self.isBoolean() ? self : Value::boolean(false)));
        });
    m.addPrototypeMethod(b.booleanClass, "valueOf",
                         [](Machine&, const Value& self, std::span<const Value>) {
                             return self.isBoolean() ? self : Value::boolean(false);
                         });

    b.numberClass = m.defineBuiltinClass("", "Number", b.objectClass, BuiltinType::Number);
    b.intClass = m.defineBuiltinClass("", "int", b.objectClass, BuiltinType::Int);
    b.uintClass = m.defineBuiltinClass("", "uint", b.objectClass, BuiltinType::UInt);
    b.numberClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        // Tests for an empty list instead of using arg, because Number() is 0 while
        // Number(undefined) is NaN.
        return args.empty() ? Value::integer(0) : Value::number(m.toNumber(args[0]));
    };
    b.intClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        return Value::integer(m.toInt32(arg(args, 0)));
    };
    b.uintClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        // Stored as a double because the upper half of the uint range, from 2147483648 on, does
        // not fit a signed 32-bit integer.
        return Value::number(m.toUint32(arg(args, 0)));
    };
    for (ClassObject* c : {b.numberClass, b.intClass, b.uintClass}) {
        c->isFinal = true;
        m.addPrototypeMethod(
            c, "toString",
            [](Machine& m, const Value& self, std::span<const Value> args) {
                const double d = thisNumber(m, self);
                const Value radix = arg(args, 0);
                // An undefined radix means 10, the same as leaving it out; other values are
                // converted first and then checked.
                const int r = radix.isUndefined() ? 10 : m.toInt32(radix);
                // The upper bound is 36 because the ten digits and 26 letters give that many
                // symbols. The check must come before numberToString, which receives the radix as
                // it is.
                if (r < 2 || r > 36)
                    m.throwError(ErrorType::RangeError, 1003,
                                 "The radix argument must be between 2 and 36; got " +
                                     std::to_string(r) + ".");
                return Value::string(numberToString(d, r));
            },
            1);
        m.addPrototypeMethod(c, "valueOf",
                             [](Machine& m, const Value& self, std::span<const Value>) {
                                 return Value::number(thisNumber(m, self));
                             });
        m.addPrototypeMethod(
            c, "toFixed",
            [](Machine& m, const Value& self, std::span<const Value> args) {
                // With no argument the digit count is the conversion of undefined, which is 0, so
                // (2.7).toFixed() gives whole-number text.
                return formatted(m, numberToFixed(thisNumber(m, self), m.toInt32(arg(args, 0))),
                                 "toFixed");
            },
            1);
        m.addPrototypeMethod(
            c, "toExponential",
            [](Machine& m, const Value& self, std::span<const Value> args) {
                return formatted(m,
                                 numberToExponential(thisNumber(m, self), m.toInt32(arg(args, 0))),
                                 "toExponential");
            },
            1);
        m.addPrototypeMethod(
            c, "toPrecision",
            [](Machine& m, const Value& self, std::span<const Value> args) {
                // Without a precision this is the plain text of the number. It has to be tested
                // first, because undefined would convert to 0, which is below the allowed range.
                if (arg(args, 0).isUndefined())
                    return Value::string(m.toString(Value::number(thisNumber(m, self))));
                auto text = numberToPrecision(thisNumber(m, self), m.toInt32(arg(args, 0)));
                // formatted is not used here because the lowest precision is 1, not 0: a number
                // needs at least one significant digit.
                if (!text)
                    m.throwError(ErrorType::RangeError, 1002,
                                 "Number.toPrecision has a range of 1 to 21.");
                return Value::string(std::move(*text));
            },
            1);
    }
    m.addStaticConstant(b.numberClass, "MAX_VALUE",
                        Value::number(std::numeric_limits<double>::max()));
    // denorm_min is the smallest positive double, about 4.9e-324; numeric_limits' min would be the
    // smallest normal one, about 2.2e-308.
    m.addStaticConstant(b.numberClass, "MIN_VALUE",
                        Value::number(std::numeric_limits<double>::denorm_min()));
    m.addStaticConstant(b.numberClass, "NaN", Value::number(std::nan("")));
    m.addStaticConstant(b.numberClass, "NEGATIVE_INFINITY", Value::number(-INFINITY));
    m.addStaticConstant(b.numberClass, "POSITIVE_INFINITY", Value::number(INFINITY));
    m.addStaticConstant(b.intClass, "MAX_VALUE", Value::integer(2147483647));
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would work in a wider type.
    m.addStaticConstant(b.intClass, "MIN_VALUE", Value::integer(-2147483647 - 1));
    // Above the signed 32-bit maximum, so it is kept as a double, like the results of uint().
    m.addStaticConstant(b.uintClass, "MAX_VALUE", Value::number(4294967295.0));
    m.addStaticConstant(b.uintClass, "MIN_VALUE", Value::integer(0));
}

}  // namespace swf::avm2
