/*
 * Splits an output pattern once, in the constructor, into the text before and after its frame
 * number, so pathFor only has to pad and join. A pattern without a number yields the same path for
 * every frame.
 */
#include "OutputPattern.h"

#include <stdexcept>

namespace swfpng {

OutputPattern::OutputPattern(std::string pattern) {
    // Points at the half being filled and moves to suffix_ once the placeholder is read.
    std::string* part = &prefix_;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            *part += pattern[i];
            continue;
        }
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            *part += '%';
            i = j;
            continue;
        }
        const bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        // "%04d" gives zero padding and width 4. "%100d" stops after "10", finds no 'd' and is
        // refused.
        const size_t digits = j;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - digits < 2) ++j;
        if (j >= pattern.size() || pattern[j] != 'd')
            throw std::invalid_argument("output pattern \"" + pattern +
                                        "\": only %d, %0Nd and %% may follow a %");
        if (numbered_)
            throw std::invalid_argument("output pattern \"" + pattern +
                                        "\" has more than one frame number");
        numbered_ = true;
        zeroPadded_ = zero;
        width_ = j > digits ? std::stoi(pattern.substr(digits, j - digits)) : 0;
        part = &suffix_;
        i = j;
    }
}

std::string OutputPattern::pathFor(int frame) const {
    if (!numbered_) return prefix_;
    std::string number = std::to_string(frame);
    // Width is a minimum: with width 2, frame 123 keeps its three digits.
    if (static_cast<int>(number.size()) < width_)
        number.insert(0, static_cast<size_t>(width_) - number.size(), zeroPadded_ ? '0' : ' ');
    return prefix_ + number + suffix_;
}

}  // namespace swfpng
