/*
 * Paints a display object or a bitmap over a target bitmap's present pixels, within an optional
 * clip rectangle. The QImage only wraps the target's memory, so nothing needs copying back.
 */
#include "qt/BitmapDrawing.h"

#include <QImage>
#include <QPainter>

#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"

namespace swfqt {

void drawIntoBitmap(swf::Bitmap& target, const swf::BitmapDrawing& what) {
    if (target.pixels.empty()) return;
    // The engine's pixels are premultiplied 0xAARRGGBB words, which this format is.
    QImage image(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                 target.width * 4, QImage::Format_ARGB32_Premultiplied);
    QRect area = image.rect();
    // Rounds outward to whole pixels, then cuts to the image: a clip from 1.2 to 3.5 covers 1 to
    // 4.
    if (what.clip)
        area &= QRectF(QPointF(what.clip->xMin, what.clip->yMin),
                       QPointF(what.clip->xMax, what.clip->yMax))
                    .toAlignedRect();
    if (area.isEmpty()) return;
    QPainter painter(&image);
    QPainterRenderer renderer(painter, area, QPainterRenderer::Quality::High);
    // An object takes precedence when a bitmap is set as well.
    if (what.object) {
        swf::renderObject(*what.object, renderer, what.toPixels, what.cx);
        return;
    }
    if (!what.bitmap) return;
    const swf::Bitmap& source = what.bitmap->image();
    // Measured in source pixels; toPixels places and scales the rectangle and its fill together.
    const swf::Path rect = swf::Path::rectangle(0, 0, source.width, source.height);
    swf::FillStyle fill;
    fill.kind = swf::FillStyle::Kind::Bitmap;
    fill.bitmap = what.bitmap;
    fill.bitmapRepeat = false;
    fill.bitmapSmooth = what.smooth;
    renderer.fillPath(rect, what.toPixels, fill, what.cx);
}

}  // namespace swfqt
