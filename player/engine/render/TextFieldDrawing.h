#pragma once
// Draws a text field as it stands: background and border, the visible lines from its scroll
// position in each character's format (embedded glyphs or device text), the selection and the
// caret, all clipped to the field's box.
#include "model/Geometry.h"
#include "render/Renderer.h"

namespace swf {

class TextField;

void drawTextField(const TextField& field, Renderer& r, const Matrix& toDevice,
                   const ColorTransform& cx, bool maskMode);

}  // namespace swf
