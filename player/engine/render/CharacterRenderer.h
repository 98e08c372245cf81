#pragma once
// Draws the characters that are neither shapes nor timelines: static text, edit text, bitmaps
// and morph shapes.
#include "render/Renderer.h"
#include "stage/DisplayObject.h"

namespace swf {

// `maskMode`: only the character's shape matters (it is part of a mask). `stageToDevice` is the
// frame's, for strokes that keep their width whatever the scale.
void drawCharacter(const DisplayObject& object, Renderer& renderer, const Matrix& toDevice,
                   const ColorTransform& cx, bool maskMode, const Matrix& stageToDevice);

}  // namespace swf
