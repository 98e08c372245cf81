// Number, Boolean and Math.
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Installs the numeric and boolean wrapper classes and the Math object. Each class has a plain
// call that returns a converted primitive and a constructor that stores that primitive on the new
// object, where toString and valueOf read it back. Math is a single plain object whose
// one-argument functions come from a table, while those taking more or no arguments are added by
// hand. Conversions go through the interpreter, and truth tests are given its version.
std::string integerInRadix(double n, int radix) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    const bool negative = n < 0;
    // Integral part only, as 32-bit values are what scripts format this way.
    auto v = static_cast<int64_t>(std::trunc(std::fabs(n)));
    // Division yields the lowest digit first, so each digit is inserted at the front: 10 in radix
    // 2 gives 0, 1, 0, 1 and reads "1010". Testing after the body makes zero print "0". The radix
    // must be 2 to 36: the table has 36 digits, and a radix of 1 would never end the loop.
    std::string out;
    do {
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % radix]);
        v /= radix;
    } while (v > 0);
    return negative ? "-" + out : out;
}

}  // namespace

void installNumberBooleanMath(Interpreter& vm) {
    const auto& P = vm.protos();
    auto number = makeClass(
        vm, "Number", P.number,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            // Testing for an empty list keeps a call with no argument, which gives 0, apart from
            // one passing undefined, which goes through toNumber.
            return Value(args.empty() ? 0.0 : vm.toNumber(args[0]));
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            // The value and its flag are set together, and self is returned as the constructed
            // object.
            self.object()->primitive = Value(args.empty() ? 0.0 : vm.toNumber(args[0]));
            self.object()->hasPrimitive = true;
            return self;
        });
    number->put("MAX_VALUE", DBL_MAX, DontEnum | DontDelete | ReadOnly);
    // This is the smallest positive subnormal double. DBL_MIN would be the smallest normal one,
    // about 2.2e-308.
    number->put("MIN_VALUE", 4.9406564584124654e-324, DontEnum | DontDelete | ReadOnly);
    number->put("NaN", std::numeric_limits<double>::quiet_NaN(), DontEnum | DontDelete | ReadOnly);
    number->put("POSITIVE_INFINITY", std::numeric_limits<double>::infinity(),
                DontEnum | DontDelete | ReadOnly);
    number->put("NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(),
                DontEnum | DontDelete | ReadOnly);
    method(vm, P.number, "toString",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const double n = vm.toNumber(thisPrimitive(self));
               const Value r = arg(args, 0);
               const int radix = r.isUndefined() ? 10 : static_cast<int>(toInteger(vm.toNumber(r)));
               // Radix 10 and those out of range get the ordinary format, which receives the
               // fraction too. Other radixes drop it: 255.5 in radix 16 gives "ff".
               if (radix == 10 || radix < 2 || radix > 36) return Value(numberToString(n));
               return Value(integerInRadix(n, radix));
           });
    method(vm, P.number, "valueOf", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        return Value(vm.toNumber(thisPrimitive(self)));
    });

    makeClass(
        vm, "Boolean", P.boolean,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            // No argument counts as false. The version is passed on because truth rules, for
            // strings above all, depend on it.
            return Value(!args.empty() && toBoolean(args[0], vm.version()));
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            self.object()->primitive = Value(!args.empty() && toBoolean(args[0], vm.version()));
            self.object()->hasPrimitive = true;
            return self;
        });
    method(vm, P.boolean, "toString",
           [](Interpreter& vm, const Value& self, std::span<const Value>) {
               return Value(toBoolean(thisPrimitive(self), vm.version()) ? "true" : "false");
           });
    method(vm, P.boolean, "valueOf",
           [](Interpreter& vm, const Value& self, std::span<const Value>) {
               return Value(toBoolean(thisPrimitive(self), vm.version()));
           });

    ObjectPtr math = vm.newObject();
    vm.global()->put("Math", Value(math), DontEnum);
    const std::pair<const char*, double> constants[] = {
        {"E", M_E},         {"LN10", M_LN10}, {"LN2", M_LN2},         {"LOG10E", M_LOG10E},
        {"LOG2E", M_LOG2E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    for (const auto& [name, v] : constants) math->put(name, v, DontEnum | DontDelete | ReadOnly);
    using Fn1 = double (*)(double);
    // The lambdas select the double overload and convert to plain function pointers, so one table
    // type fits them all. The round entry sends halves upward: 2.5 gives 3 and -2.5 gives -2,
    // where std::round would give -3.
    const std::pair<const char*, Fn1> unary[] = {
        {"abs", [](double x) { return std::fabs(x); }},
        {"acos", [](double x) { return std::acos(x); }},
        {"asin", [](double x) { return std::asin(x); }},
        {"atan", [](double x) { return std::atan(x); }},
        {"ceil", [](double x) { return std::ceil(x); }},
        {"cos", [](double x) { return std::cos(x); }},
        {"exp", [](double x) { return std::exp(x); }},
        {"floor", [](double x) { return std::floor(x); }},
        {"log", [](double x) { return std::log(x); }},
        {"sin", [](double x) { return std::sin(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
        {"tan", [](double x) { return std::tan(x); }},
        {"round", [](double x) { return std::floor(x + 0.5); }}};
    // Copied into the capture by name: clang before 16 cannot capture a structured binding.
    for (const auto& [name, f] : unary)
        method(vm, math, name,
               [fn = f](Interpreter& vm, const Value&, std::span<const Value> args) {
                   // Results outside a function's domain are not trapped: sqrt of -1 reaches the
                   // script as NaN.
                   return Value(fn(vm.toNumber(arg(args, 0))));
               });
    // The vertical coordinate comes first, so atan2(1, 0) is half of PI.
    method(vm, math, "atan2", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return Value(std::atan2(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1))));
    });
    method(vm, math, "pow", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return Value(std::pow(vm.toNumber(arg(args, 0)), vm.toNumber(arg(args, 1))));
    });
    auto extreme = [](bool max) {
        return [max](Interpreter& vm, const Value&, std::span<const Value> args) {
            // With no arguments the result is the identity of the operation: -Infinity for max,
            // Infinity for min.
            if (args.empty()) return Value(max ? -INFINITY : INFINITY);
            double r = vm.toNumber(args[0]);
            for (size_t i = 1; i < args.size(); ++i) {
                const double x = vm.toNumber(args[i]);
                // NaN needs its own test because comparisons with it are false: std::max(5, NaN)
                // would return 5. Once r is NaN it stays so, though the remaining arguments are
                // still converted.
                if (std::isnan(x) || std::isnan(r))
                    r = std::nan("");
                else
                    r = max ? std::max(r, x) : std::min(r, x);
            }
            return Value(r);
        };
    };
    method(vm, math, "max", extreme(true));
    method(vm, math, "min", extreme(false));
    method(vm, math, "random", [](Interpreter& vm, const Value&, std::span<const Value>) {
        // The distribution is made anew for each call; the sequence lives in the interpreter's
        // generator. The result can be 0 but stays below 1.
        return Value(std::uniform_real_distribution<double>(0.0, 1.0)(vm.random()));
    });
}

}  // namespace swf::avm::builtins
