#pragma once
// The moving picture above the button row: a dusk sky, hills, a moon circling a planet, a
// spinning tile changing colour, and the title.
#include "MovieBuilder.h"

namespace demo {

// Defines the scene's characters and places them in the current frame.
void addScene(builder::MovieBuilder& movie);

}  // namespace demo
