#pragma once
// Draws one shape's fills and strokes, binding the bitmaps its fills name as the timeline context
// has them now (a bitmap defined after the shape, or defined again, is the one drawn).
#include "render/Renderer.h"
#include "stage/SpriteInstance.h"

namespace swf {

// `maskMode`: only the fills matter (the shape is part of a mask). `stageToDevice` is the
// frame's, for strokes that keep their width whatever the scale.
void drawShape(const Shape& shape, Renderer& renderer, const Matrix& toDevice,
               const ColorTransform& cx, bool maskMode, const Matrix& stageToDevice,
               const TimelineContext& context);

// `fill` as drawn now: a bitmap fill with the bitmap its id names in `context` (none when the id
// names no bitmap); other fills as they are. `scratch` holds the bound copy.
const FillStyle& boundFill(const FillStyle& fill, const TimelineContext& context,
                           FillStyle& scratch);

}  // namespace swf
