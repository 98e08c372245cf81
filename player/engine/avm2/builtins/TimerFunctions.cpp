// flash.utils' setTimeout, setInterval, clearTimeout and clearInterval, on the machine's timers.
#include <cmath>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

Value startTimer(Machine& m, std::span<const Value> args, bool repeat) {
    const Value function = arg(args, 0);
    if (!function.isObject() || !(dynamic_cast<FunctionObject*>(function.asObject()) ||
                                  dynamic_cast<ClassObject*>(function.asObject())))
        m.throwError(ErrorType::TypeError, 1034,
                     "Type Coercion failed: cannot convert " + toUtf8(*m.toString(function)) +
                         " to Function.");
    const double delay = m.toNumber(arg(args, 1));
    // Arguments after the delay are kept for the callback. The minimum keeps the start within the
    // span when fewer than two were passed, which leaves `rest` empty.
    std::vector<Value> rest(args.begin() + std::min<size_t>(2, args.size()), args.end());
    return Value::number(m.timers.add(function, std::move(rest), delay, repeat));
}

Value stopTimer(Machine& m, const Value&, std::span<const Value> args) {
    m.timers.remove(m.toUint32(arg(args, 0)));
    return Value();
}

void defineTimerFunction(Machine& m, const char* name, NativeFunction fn, uint32_t length) {
    m.defineBuiltin(m.names().ns(NamespaceKind::Package, u"flash.utils"), m.names().atom(name),
                    Value::object(m.newNativeFunction(name, std::move(fn), length)));
}

}  // namespace

void installTimerFunctions(Machine& m) {
    defineTimerFunction(
        m, "setTimeout",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return startTimer(m, args, false);
        },
        2);
    defineTimerFunction(
        m, "setInterval",
        [](Machine& m, const Value&, std::span<const Value> args) {
            return startTimer(m, args, true);
        },
        2);
    // Both names share one function because timeouts and intervals live in the same timer list, so
    // either name removes either kind.
    defineTimerFunction(m, "clearTimeout", stopTimer, 1);
    defineTimerFunction(m, "clearInterval", stopTimer, 1);
}

}  // namespace swf::avm2
