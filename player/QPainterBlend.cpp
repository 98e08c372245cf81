// Blend modes for the QPainter renderer. Content under a blend mode is composited straight onto
// what is below with the matching composition mode; subtraction, which has none, is done as
// "invert, add, invert" (max(0, d - s) = 255 - min(255, (255 - d) + s)).
#include "QPainterRenderer.h"

namespace swfqt {
namespace {

// Subtract shares Plus with Add because adding is the middle step of the sequence in
// fillWithBlend. Normal and Layer fall out of the switch to plain source-over.
QPainter::CompositionMode compositionFor(swf::BlendMode mode) {
    using M = QPainter::CompositionMode;
    switch (mode) {
        case swf::BlendMode::Multiply:
            return M::CompositionMode_Multiply;
        case swf::BlendMode::Screen:
            return M::CompositionMode_Screen;
        case swf::BlendMode::Lighten:
            return M::CompositionMode_Lighten;
        case swf::BlendMode::Darken:
            return M::CompositionMode_Darken;
        case swf::BlendMode::Difference:
            return M::CompositionMode_Difference;
        case swf::BlendMode::Add:
        case swf::BlendMode::Subtract:
            return M::CompositionMode_Plus;
        case swf::BlendMode::Invert:
            return M::RasterOp_NotDestination;
        case swf::BlendMode::Alpha:
            return M::CompositionMode_DestinationIn;
        case swf::BlendMode::Erase:
            return M::CompositionMode_DestinationOut;
        case swf::BlendMode::Overlay:
            return M::CompositionMode_Overlay;
        case swf::BlendMode::HardLight:
            return M::CompositionMode_HardLight;
        case swf::BlendMode::Normal:
        case swf::BlendMode::Layer:
            break;
    }
    return M::CompositionMode_SourceOver;
}

}  // namespace

void QPainterRenderer::beginLayer(swf::BlendMode mode) {
    // The stack remembers the enclosing modes. A nested mode replaces the outer one while it lasts
    // and is not combined with it.
    blends_.push_back(mode);
    painter_.setCompositionMode(compositionFor(mode));
}

void QPainterRenderer::endLayer() {
    // An end without a matching begin is ignored.
    if (blends_.empty()) return;
    blends_.pop_back();
    // With Multiply and then Screen open, ending Screen brings Multiply back; ending the last
    // layer returns to source-over.
    painter_.setCompositionMode(
        compositionFor(blends_.empty() ? swf::BlendMode::Normal : blends_.back()));
}

// Fills that should respect Subtract have to come through here, since the painter's own mode under
// Subtract merely adds.
void QPainterRenderer::fillWithBlend(const QPainterPath& path, const QBrush& brush) {
    if (blends_.empty() || blends_.back() != swf::BlendMode::Subtract) {
        painter_.fillPath(path, brush);
        return;
    }
    // A destination channel of 200 less a source of 50 runs 55, 105, 150. With a destination of 30
    // it runs 225, 255, 0, as the addition saturates. The inverting fills ignore the brush colour,
    // so black is arbitrary, but they must use the same path as the addition for the two
    // inversions to cancel.
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillPath(path, Qt::black);
    painter_.setCompositionMode(QPainter::CompositionMode_Plus);
    painter_.fillPath(path, brush);
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillPath(path, Qt::black);
    // Plus is the mode beginLayer set for Subtract, so the painter leaves as it came.
    painter_.setCompositionMode(QPainter::CompositionMode_Plus);
}

}  // namespace swfqt
