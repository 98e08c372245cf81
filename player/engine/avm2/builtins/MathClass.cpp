// Math: constants and functions; the class can be neither called nor constructed.
#include <cmath>
#include <random>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

// Fills in the Math class object, which is final and has no instance initialiser; calling it
// throws a TypeError. Constants come first, then a table of one-argument functions that a single
// loop turns into static methods, then the functions that need two arguments, a list of them, or
// none. The numeric functions pass their arguments through toNumber before the C math library sees
// them.
void installMathClass(Machine& m) {
    ClassObject* math = m.defineBuiltinClass("", "Math", m.builtins().objectClass);
    math->isFinal = true;
    math->instanceInit = nullptr;
    math->callAsFunction = [](Machine& m, const Value&, std::span<const Value>) -> Value {
        m.throwError(ErrorType::TypeError, 1075, "Math is not a function.");
    };
    // The first entry spells out std::pair because that fixes the element type of the list; the
    // plain braces after it convert to it.
    for (auto [name, value] : {std::pair{"E", M_E},
                               {"LN10", M_LN10},
                               {"LN2", M_LN2},
                               {"LOG10E", M_LOG10E},
                               {"LOG2E", M_LOG2E},
                               {"PI", M_PI},
                               {"SQRT1_2", M_SQRT1_2},
                               {"SQRT2", M_SQRT2}})
        m.addStaticConstant(math, name, Value::number(value));
    using Unary = double (*)(double);
    // The wrappers pick the double overload of each C++ function and, capturing nothing, convert
    // to plain function pointers that fit one table.
    const std::pair<const char*, Unary> unary[] = {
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
        // floor(x + 0.5), so round(-2.5) is -2.
        {"round", [](double x) { return std::isfinite(x) ? std::floor(x + 0.5) : x; }},
    };
    for (const auto& [name, f] : unary) {
        // The pointer is copied into the lambda because the table is a local, gone by the time a
        // script calls the method.
        m.addStaticMethod(
            math, name,
            [f = f](Machine& m, const Value&, std::span<const Value> args) {
                return Value::number(f(m.toNumber(arg(args, 0))));
            },
            1);
    }
    m.addStaticMethod(
        math, "atan2",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The first argument is y and the second x, so atan2(1, 0) is half of PI.
            return Value::number(std::atan2(m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1))));
        },
        2);
    m.addStaticMethod(
        math, "pow",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return Value::number(std::pow(m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1))));
        },
        2);
    m.addStaticMethod(
        math, "max",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // Being below every other number, this start value is replaced by the first argument,
            // and it is the answer when there are none.
            double r = -INFINITY;
            for (const auto& a : args) {
                const double x = m.toNumber(a);
                // NaN has to be caught here: std::max(r, NaN) compares false and hands back r, so
                // max(1, NaN) would otherwise give 1.
                if (std::isnan(x)) return Value::number(x);
                r = std::max(r, x);
            }
            return Value::number(r);
        },
        2);
    m.addStaticMethod(
        math, "min",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The mirror of max: min(4, -2) goes from Infinity to 4 to -2, and min() stays
            // Infinity.
            double r = INFINITY;
            for (const auto& a : args) {
                const double x = m.toNumber(a);
                if (std::isnan(x)) return Value::number(x);
                r = std::min(r, x);
            }
            return Value::number(r);
        },
        2);
    m.addStaticMethod(math, "random", [](Machine&, const Value&, std::span<const Value>) {
        // Static, so it is seeded once, on the first call, and later calls continue the same
        // sequence, whichever machine asks.
        static std::mt19937_64 generator{std::random_device{}()};
        return Value::number(std::uniform_real_distribution<double>(0, 1)(generator));
    });
}

}  // namespace swf::avm2
