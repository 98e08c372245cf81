/*
 * Redraws one line on standard error at each step, and ends it when the bar is destroyed.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace swfpng {

ProgressBar::ProgressBar(int total, bool enabled)
    : total_(total), shown_(enabled && ::isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    if (shown_) std::fputs("\n", stderr);
}

void ProgressBar::step(int done) {
    if (!shown_) return;
    // The carriage return goes back to the line's start, so each step overwrites the last.
    std::fputs(("\r" + line(done, total_, 40)).c_str(), stderr);
    std::fflush(stderr);
}

std::string ProgressBar::line(int done, int total, int width) {
    // Rounds down: 3 of 8 at width 40 fills 15 cells. `done` must stay within 0 to `total`.
    const int filled =
        total > 0 ? static_cast<int>(static_cast<long long>(width) * done / total) : 0;
    return "[" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(width - filled), ' ') + "] " + std::to_string(done) +
           "/" + std::to_string(total) + " frames";
}

}  // namespace swfpng
