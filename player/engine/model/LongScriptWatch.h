#pragma once
// While a frame's scripts run long, both script machines give their host a moment now and then
// to answer its user: repaint the window, hear a request to close it. A script that runs to its
// time-out of many seconds then leaves a window the user can still close, and closing it stops
// the script.
#include <functional>
#include <utility>

namespace swf {

class LongScriptWatch {
public:
    // Answers the user; true when the scripts must stop because the player is closing.
    using Answer = std::function<bool()>;
    // Scripts shorter than this never give a moment; longer ones give one this often.
    static constexpr double kAfterSeconds = 0.25;
    static constexpr double kEverySeconds = 0.05;

    void setAnswer(Answer answer) { answer_ = std::move(answer); }
    // At a clock reading (`now`, on any steady clock in seconds), the frame's scripts having
    // run for `ran` seconds: gives the host its moment when one is due; true when the scripts
    // must stop.
    bool mustStop(double now, double ran) {
        if (!answer_ || ran < kAfterSeconds || now - lastAnswer_ < kEverySeconds) return false;
        lastAnswer_ = now;
        return answer_();
    }

private:
    Answer answer_;
    double lastAnswer_ = 0;
};

}  // namespace swf
