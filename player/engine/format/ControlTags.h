#pragma once
// Reads the display-list control tags: PlaceObject (1, 2, 3) and RemoveObject (1, 2).
#include <cstdint>

#include "format/BitReader.h"
#include "model/Timeline.h"

namespace swf {

// Walks a filter list (PlaceObject3, button records) only to find where it ends.
void skipFilters(BitReader& r);

// `placeVersion` is 1, 2 or 3; `swfVersion` sets the width of clip event flags.
PlaceObject readPlaceObject(BitReader& r, int placeVersion, uint8_t swfVersion);
RemoveObject readRemoveObject(BitReader& r, int removeVersion);

}  // namespace swf
