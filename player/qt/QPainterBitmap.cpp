// Bitmap fills for the QPainter renderer: the engine's premultiplied pixels wrapped without a
// copy (a colour transform makes a transformed copy), tiled through a brush or drawn once
// inside the path with its edge pixels drawn out beyond it, smoothed only when both the fill type
// and the quality ask for it.
#include <algorithm>

#include "model/Bitmap.h"
#include "qt/QPainterRenderer.h"

namespace swfqt {
namespace {

QImage transformed(const QImage& source, const swf::ColorTransform& cx) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const swf::Rgba c =
                cx.apply({static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                          static_cast<uint8_t>(qBlue(p)), static_cast<uint8_t>(qAlpha(p))});
            row[x] = qRgba(c.r, c.g, c.b, c.a);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether the path stays on the image, where a tiling brush never shows a second copy: such
// a fill (a placed bitmap is one) is drawn like a tiled one, far cheaper than clipping.
bool WithinImage(const QPainterPath& path, const swf::FillStyle& fill) {
    bool invertible = false;
    const QTransform toImage = toQTransform(fill.matrix).inverted(&invertible);
    if (!invertible) return false;
    const swf::Bitmap& image = fill.bitmap->image();
    constexpr double kSlack = 1e-3;  // of an image pixel, for rounding in the matrices
    return QRectF(-kSlack, -kSlack, image.width + 2 * kSlack, image.height + 2 * kSlack)
        .contains(toImage.mapRect(path.boundingRect()));
}

}  // namespace

QImage imageFor(const swf::Bitmap& bitmap, const swf::ColorTransform& cx) {
    const QImage wrapped(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                         bitmap.height, bitmap.width * 4, QImage::Format_ARGB32_Premultiplied);
    return cx.isIdentity() ? wrapped : transformed(wrapped, cx);
}

QBrush bitmapBrush(const swf::FillStyle& fill, const swf::ColorTransform& cx) {
    if (!fill.bitmap || fill.bitmap->image().pixels.empty()) return QBrush(Qt::NoBrush);
    QBrush brush(imageFor(fill.bitmap->image(), cx));
    brush.setTransform(toQTransform(fill.matrix));
    return brush;
}

void QPainterRenderer::fillBitmap(const QPainterPath& path, const swf::Matrix& toDevice,
                                  const swf::FillStyle& fill, const swf::ColorTransform& cx) {
    if (!fill.bitmap || fill.bitmap->image().pixels.empty()) return;
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                            painter_->testRenderHint(QPainter::Antialiasing) && fill.bitmapSmooth);
    painter_->setTransform(toQTransform(toDevice));
    if (fill.bitmapRepeat || WithinImage(path, fill)) {
        painter_->fillPath(path, bitmapBrush(fill, cx));
    } else {
        // Drawn once within the path; beyond the image the path shows its edge pixels drawn out.
        painter_->setClipPath(path, Qt::IntersectClip);
        const QTransform imageToShape = toQTransform(fill.matrix);
        painter_->setTransform(toQTransform(toDevice * fill.matrix));
        const QImage image = imageFor(fill.bitmap->image(), cx);
        painter_->drawImage(QPointF(0, 0), image);
        bool invertible = false;
        const QTransform shapeToImage = imageToShape.inverted(&invertible);
        if (invertible) drawEdgesOut(image, shapeToImage.mapRect(path.boundingRect()));
    }
    painter_->restore();
}

void QPainterRenderer::drawEdgesOut(const QImage& image, const QRectF& reach) {
    const double w = image.width(), h = image.height();
    const double left = std::min(reach.left(), 0.0), top = std::min(reach.top(), 0.0);
    const double right = std::max(reach.right(), w), bottom = std::max(reach.bottom(), h);
    const auto stretch = [&](const QRectF& target, const QRectF& source) {
        if (target.width() > 0 && target.height() > 0) painter_->drawImage(target, image, source);
    };
    stretch(QRectF(left, 0, -left, h), QRectF(0, 0, 1, h));
    stretch(QRectF(w, 0, right - w, h), QRectF(w - 1, 0, 1, h));
    stretch(QRectF(0, top, w, -top), QRectF(0, 0, w, 1));
    stretch(QRectF(0, h, w, bottom - h), QRectF(0, h - 1, w, 1));
    stretch(QRectF(left, top, -left, -top), QRectF(0, 0, 1, 1));
    stretch(QRectF(w, top, right - w, -top), QRectF(w - 1, 0, 1, 1));
    stretch(QRectF(left, h, -left, bottom - h), QRectF(0, h - 1, 1, 1));
    stretch(QRectF(w, h, right - w, bottom - h), QRectF(w - 1, h - 1, 1, 1));
}

}  // namespace swfqt
