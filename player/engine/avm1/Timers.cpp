// setInterval, setTimeout and their clear functions: timers on the host's clock, run from the
// host's frame step.
#include <algorithm>
#include <cmath>

#include "avm1/builtins/Builtins.h"

namespace swf::avm {

namespace {
// More timers than this are refused: a script making them without end gets 0 back.
constexpr size_t kMaxTimers = 10000;
}  // namespace

// The due time is absolute on the host's clock, so a timer made at 1000 with an interval of 250 is
// due at 1250. Intervals and timeouts share one map and one id counter; only `repeat` tells them
// apart.
int Interpreter::addTimer(Value function, Value object, std::string method, std::vector<Value> args,
                          double intervalMs, bool repeat) {
    if (timers_.size() >= kMaxTimers) return 0;
    // NaN, infinite and negative intervals become 0, which makes the timer due at once, though it
    // still waits for a runTimers pass.
    if (!std::isfinite(intervalMs) || intervalMs < 0) intervalMs = 0;
    const int id = nextTimerId_++;
    timers_[id] = Timer{std::move(function),
                        std::move(object),
                        std::move(method),
                        std::move(args),
                        intervalMs,
                        host_.elapsedMs() + intervalMs,
                        repeat};
    return id;
}

bool Interpreter::removeTimer(int id) {
    return timers_.erase(id) > 0;
}

// Due ids are gathered before anything runs, because callbacks may add or erase entries in
// `timers_` while a loop over it is going. A timer added by a callback therefore waits for the
// next call, even with interval 0.
void Interpreter::runTimers() {
    if (timers_.empty()) return;
    const double now = host_.elapsedMs();
    std::vector<int> due;
    for (const auto& [id, t] : timers_)
        if (t.dueMs <= now) due.push_back(id);
    for (int id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // cleared by a timer that ran before it
        // A copy, since the entry may be erased below or by the callback itself while its
        // arguments are in use.
        const Timer timer = it->second;
        // Rescheduling comes before the call, so a callback that clears its own timer stays
        // cleared. With due 100 and interval 50, now 120 gives 150, keeping the rhythm; now 400
        // gives 450, so missed runs are dropped, not caught up.
        if (timer.repeat)
            it->second.dueMs = timer.dueMs + timer.intervalMs > now ? timer.dueMs + timer.intervalMs
                                                                    : now + timer.intervalMs;
        else
            timers_.erase(it);
        if (timer.object.isObject())
            callMethod(timer.object, timer.method, timer.args);
        else
            guarded("timer", [&] { call(timer.function, Value(), timer.args); });
    }
}

namespace builtins {

namespace {
// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
Value startTimer(Interpreter& vm, std::span<const Value> args, bool repeat) {
    const Value first = arg(args, 0);
    const bool isFunction = dynamic_cast<FunctionObject*>(first.asObject()) != nullptr;
    if (isFunction) {
        const double ms = vm.toNumber(arg(args, 1));
        // The clamp keeps the range valid when only the function was passed.
        std::vector<Value> rest(args.begin() + std::min<size_t>(2, args.size()), args.end());
        return static_cast<double>(vm.addTimer(first, Value(), "", std::move(rest), ms, repeat));
    }
    // Three arguments are required here, which keeps `begin() + 3` within range; otherwise no
    // timer is made and undefined is returned.
    if (!first.isObject() || args.size() < 3) return Value();
    const std::string method = vm.toString(args[1]);
    const double ms = vm.toNumber(args[2]);
    std::vector<Value> rest(args.begin() + 3, args.end());
    return static_cast<double>(vm.addTimer(Value(), first, method, std::move(rest), ms, repeat));
}

// Serves both clear functions, so clearTimeout also ends an interval with that id.
Value stopTimer(Interpreter& vm, std::span<const Value> args) {
    const double id = vm.toNumber(arg(args, 0));
    if (std::isfinite(id)) vm.removeTimer(static_cast<int>(id));
    return Value();
}
}  // namespace

void installTimers(Interpreter& vm) {
    const ObjectPtr& g = vm.global();
    method(vm, g, "setInterval", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return startTimer(vm, args, true);
    });
    method(vm, g, "setTimeout", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return startTimer(vm, args, false);
    });
    method(vm, g, "clearInterval", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return stopTimer(vm, args);
    });
    method(vm, g, "clearTimeout", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        return stopTimer(vm, args);
    });
}

}  // namespace builtins
}  // namespace swf::avm
