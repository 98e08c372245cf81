#pragma once
// A one-line progress bar on standard error, drawn only when that is a terminal.
#include <string>

namespace swfpng {

class ProgressBar {
public:
    // Shows nothing when `enabled` is false or standard error is not a terminal.
    ProgressBar(int total, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void step(int done);

    // The line drawn after `done` of `total`, `width` cells wide; public for tests.
    static std::string line(int done, int total, int width);

private:
    int total_;
    bool shown_;
};

}  // namespace swfpng
