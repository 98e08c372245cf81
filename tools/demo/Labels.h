#pragma once
// The demo's texts: the title, the buttons' labels and the status line bound to the variable the
// buttons set.
//
// TEXT BUILDER PENDING: these need the builder's text characters (device-font edit text and
// embedded-glyph text, TextBuilder.h), which are not in the builder yet. Until they are, each
// function defines nothing and the demo shows its shapes only.
#include <cstdint>
#include <optional>
#include <string>

#include "MovieBuilder.h"

namespace demo {

// A label centred in a button's face (kButtonWidth x kButtonHeight at the origin), or nothing
// while the builder cannot write text.
std::optional<uint16_t> defineButtonLabel(builder::MovieBuilder& movie, const std::string& text);

// The movie's name and a line about it, at the top left of the scene.
void addTitle(builder::MovieBuilder& movie, uint16_t depth);

// An edit text bound to kStatusVariable inside the status box.
void addStatusLine(builder::MovieBuilder& movie, uint16_t depth);

}  // namespace demo
