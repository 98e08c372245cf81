#pragma once
#include <stdexcept>
#include <string>

namespace swf {

// A movie file that cannot be read. The message says what is wrong and where.
class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A movie that asks for more than one of the engine's limits allows (decoded pixels, edges,
// timeline records ...). Well-formed data, refused for its cost; the message names the limit.
class LimitError : public MovieError {
public:
    using MovieError::MovieError;
};

}  // namespace swf
