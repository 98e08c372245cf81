#pragma once
// The movie the shell carries out of the box: a moving scene above a row of buttons, one per
// command the shell obeys, and a line showing the last command sent.
#include <functional>

#include "MovieBuilder.h"

namespace demo {

// `addToFirstFrame` may place more in the one frame before it is shown (tests use it to stop the
// scene at a known frame).
builder::MovieBuilder makeDemoMovie(
    const std::function<void(builder::MovieBuilder&)>& addToFirstFrame = {});

}  // namespace demo
