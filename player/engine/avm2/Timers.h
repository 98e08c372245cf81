#pragma once
// The timers of setTimeout and setInterval: a function, its arguments and when it is next due, on
// the player's clock. The host runs the due ones from its frame step, each at most once per step,
// so a late player does not call an interval back once for every period it missed.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "avm2/Value.h"

namespace swf::avm2 {

class Marker;

class Timers {
public:
    // Milliseconds on the player's clock; a steady clock from the machine's start when unset.
    using Clock = std::function<double()>;
    Clock clock;

    double now() const;
    // Returns the timer's id, counting from 1; 0 when too many timers wait already.
    uint32_t add(Value function, std::vector<Value> args, double delayMs, bool repeat);
    bool remove(uint32_t id);
    bool empty() const { return timers_.empty(); }
    size_t size() const { return timers_.size(); }
    // Calls `run` for each timer due now, in the order they fall due; a timer cleared by one that
    // ran before it is skipped, one added meanwhile waits for the next step.
    void runDue(const std::function<void(const Value& function, std::span<const Value> args)>& run);
    void trace(Marker& m) const;

private:
    struct Timer {
        Value function;
        std::vector<Value> args;
        double intervalMs = 0;
        double dueMs = 0;
        bool repeat = false;
    };
    std::map<uint32_t, Timer> timers_;
    uint32_t nextId_ = 1;
    double start_ = steadyMs();
    static double steadyMs();
};

}  // namespace swf::avm2
