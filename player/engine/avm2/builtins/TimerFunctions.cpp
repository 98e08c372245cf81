// flash.utils' setTimeout, setInterval, clearTimeout and clearInterval, on the machine's timers.
#include <cmath>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Starts and stops script timers held in the machine's shared m.timers. setTimeout and setInterval
// both go through startTimer and differ only in the repeat flag; the id they return is what the
// clear functions take. Both clear functions are the same stopTimer, so either one ends either
// kind of timer.
Value startTimer(Machine& m, std::span<const Value> args, bool repeat) {
    const Value function = arg(args, 0);
    if (!function.isObject() || !(dynamic_cast<FunctionObject*>(function.asObject()) ||
                                  dynamic_cast<ClassObject*>(function.asObject())))
        m.throwError(ErrorType::TypeError, 1034,
                     "Type Coercion failed: cannot convert " + toUtf8(*m.toString(function)) +
                         " to Function.");
    const double delay = m.toNumber(arg(args, 1));
    // Arguments after the delay are kept for the callback. The min keeps the start inside the span
    // when fewer than two arguments were passed.
    std::vector<Value> rest(args.begin() + std::min<size_t>(2, args.size()), args.end());
    return Value::number(m.timers.add(function, std::move(rest), delay, repeat));
}

Value stopTimer(Machine& m, const Value&, std::span<const Value> args) {
    m.timers.remove(m.toUint32(arg(args, 0)));
    return Value();
}

}  // namespace

void installTimerFunctions(Machine& m) {
    defineLibraryFunction(
        m, "flash.utils", "setTimeout",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return startTimer(m, args, false);
        },
        2);
    defineLibraryFunction(
        m, "flash.utils", "setInterval",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return startTimer(m, args, true);
        },
        2);
    defineLibraryFunction(m, "flash.utils", "clearTimeout", stopTimer, 1);
    defineLibraryFunction(m, "flash.utils", "clearInterval", stopTimer, 1);
}

}  // namespace swf::avm2
