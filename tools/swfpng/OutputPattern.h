#pragma once
// Output names with the frame number in them: "out-%04d.png" gives out-0010.png for frame 10.
// Only %d with an optional 0 flag and width (up to 2 digits) is a placeholder; %% is a '%'.
#include <string>

namespace swfpng {

class OutputPattern {
public:
    // Throws std::invalid_argument naming the problem: an unknown or second placeholder.
    explicit OutputPattern(std::string pattern);

    bool numbered() const { return numbered_; }
    std::string pathFor(int frame) const;

private:
    std::string prefix_, suffix_;  // around the placeholder, %% already undone
    bool numbered_ = false;
    bool zeroPadded_ = false;
    int width_ = 0;
};

}  // namespace swfpng
