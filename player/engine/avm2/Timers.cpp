/*
 * Holds waiting callbacks and calls those whose time has come. add stamps each one with an
 * absolute due time from now(), and runDue compares those stamps with one reading of the same
 * clock. Between steps, trace reports the stored functions and arguments to the collector.
 */
#include "avm2/Timers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "avm2/Object.h"

namespace swf::avm2 {

namespace {
// More timers than this are refused: a script making them without end gets 0 back.
constexpr size_t kMaxTimers = 10000;
}  // namespace

double Timers::steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Timers::now() const {
    return clock ? clock() : steadyMs() - start_;
}

uint32_t Timers::add(Value function, std::vector<Value> args, double delayMs, bool repeat) {
    if (timers_.size() >= kMaxTimers) return 0;
    if (!std::isfinite(delayMs) || delayMs < 0) delayMs = 0;
    const uint32_t id = nextId_++;
    timers_[id] = Timer{std::move(function), std::move(args), delayMs, now() + delayMs, repeat};
    return id;
}

bool Timers::remove(uint32_t id) {
    return timers_.erase(id) > 0;
}

void Timers::runDue(
    const std::function<void(const Value& function, std::span<const Value> args)>& run) {
    if (timers_.empty()) return;
    const double at = now();
    // Ids are collected first because run may add or remove timers during the loop. Equal due
    // times fall back to the lower id.
    std::vector<std::pair<double, uint32_t>> due;
    for (const auto& [id, t] : timers_)
        if (t.dueMs <= at) due.emplace_back(t.dueMs, id);
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        // Copied so the callback can clear its own timer while its function and arguments are in
        // use.
        const Timer timer = it->second;
        if (timer.repeat) {
            const double next = timer.dueMs + timer.intervalMs;
            // Interval 100, due at 200: a step at 250 sets 300, one at 450 sets 550.
            it->second.dueMs = next > at ? next : at + timer.intervalMs;
        } else {
            timers_.erase(it);
        }
        run(timer.function, timer.args);
    }
}

void Timers::trace(Marker& m) const {
    for (const auto& [id, t] : timers_) {
        m.mark(t.function);
        for (const Value& v : t.args) m.mark(v);
    }
}

}  // namespace swf::avm2
