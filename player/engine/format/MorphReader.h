#pragma once
// Reads the morph shape tags.
#include "format/BitReader.h"
#include "model/Morph.h"

namespace swf {

// `version` is 1 for DefineMorphShape, 2 for DefineMorphShape2. Throws MovieError on bad data.
MorphShape readMorphShape(BitReader& r, int version);

}  // namespace swf
