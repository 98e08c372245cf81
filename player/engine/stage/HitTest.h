#pragma once
// Which stage points fall on what is placed: a character as its definition draws it (button hit
// areas), or a live display object as it stands now (clips that take the pointer).
#include <cstdint>

#include "model/Geometry.h"
#include "model/Movie.h"
#include "stage/DisplayObject.h"

namespace swf {

// Whether `stagePoint` (twips) falls in a fill of character `id` drawn through `toStage`, with
// ids bound as the main timeline's frame `frame` has them. Sprites count with what their first
// frame places; text and morphs with their boxes.
bool characterContains(const Movie& movie, int frame, uint16_t id, const Matrix& toStage,
                       Point stagePoint, int nesting = 0);

// Whether `stagePoint` falls on `object` as it stands: its visible children for a sprite (masks
// left out), the hit area for a button, the fills for a shape.
bool objectContains(const DisplayObject& object, const Matrix& toStage, Point stagePoint,
                    int nesting = 0);

}  // namespace swf
