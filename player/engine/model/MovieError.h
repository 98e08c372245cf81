#pragma once
#include <stdexcept>
#include <string>

namespace swf {

// A movie file that cannot be read. The message says what is wrong and where.
class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace swf
