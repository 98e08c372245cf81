#pragma once
// The movie the shell carries out of the box: a moving scene above a row of buttons, one per
// command the shell obeys, and a line showing the last command sent.
#include "MovieBuilder.h"

namespace demo {

builder::MovieBuilder makeDemoMovie();

}  // namespace demo
