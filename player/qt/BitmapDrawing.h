#pragma once
// Scripts drawing clips and bitmaps into their own bitmaps, through the QPainter renderer onto
// the bitmap's pixels in place.
#include "stage/Player.h"

namespace swfqt {

void drawIntoBitmap(swf::Bitmap& target, const swf::BitmapDrawing& what);

}  // namespace swfqt
