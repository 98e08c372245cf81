// Blend modes for the QPainter renderer. Most modes combine their content with what is below as
// one group: it is drawn into an image of its own, then composited with the matching composition
// mode, so overlapping parts of a blended clip blend with the backdrop once, not with each other.
// Subtraction, which has no composition mode, is "invert, add, invert"
// (max(0, d - s) = 255 - min(255, (255 - d) + s)). Alpha and erase are meant for the children of
// a "layer" clip: there they are groups too, keeping or cutting the layer by their own alpha;
// anywhere else, like invert, they act on what is below shape by shape.
#include "qt/QPainterRenderer.h"

namespace swfqt {
namespace {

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

// Whether content under `mode`, inside a clip under `parent`, is drawn as a group.
bool drawnAsGroup(swf::BlendMode mode, swf::BlendMode parent) {
    switch (mode) {
        case swf::BlendMode::Normal:
        case swf::BlendMode::Invert:
            return false;
        case swf::BlendMode::Alpha:
        case swf::BlendMode::Erase:
            return parent == swf::BlendMode::Layer;
        default:
            return true;
    }
}

}  // namespace

QPainter::CompositionMode QPainterRenderer::currentComposition() const {
    if (blends_.empty() || blends_.back().grouped) return QPainter::CompositionMode_SourceOver;
    return compositionFor(blends_.back().mode);
}

void QPainterRenderer::beginLayer(swf::BlendMode mode) {
    const swf::BlendMode parent = blends_.empty() ? swf::BlendMode::Normal : blends_.back().mode;
    const bool grouped = drawnAsGroup(mode, parent);
    blends_.push_back({mode, grouped});
    if (!grouped) {
        painter_->setCompositionMode(compositionFor(mode));
        return;
    }
    auto group = std::make_unique<Group>();
    const QPaintDevice& device = *painter_->device();
    const qreal ratio = device.devicePixelRatioF();
    group->image =
        QImage(QSize(device.width(), device.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    group->image.setDevicePixelRatio(ratio);
    group->image.fill(Qt::transparent);
    group->painter = std::make_unique<QPainter>(&group->image);
    group->painter->setRenderHints(painter_->renderHints());
    group->painter->setClipRect(area_);
    group->below = painter_;
    painter_ = group->painter.get();
    groups_.push_back(std::move(group));
}

void QPainterRenderer::endLayer() {
    if (blends_.empty()) return;
    const OpenBlend blend = blends_.back();
    const swf::BlendMode mode = blend.mode;
    blends_.pop_back();
    if (blend.grouped && !groups_.empty()) {
        const std::unique_ptr<Group> group = std::move(groups_.back());
        groups_.pop_back();
        group->painter->end();
        painter_ = group->below;
        painter_->save();
        painter_->resetTransform();
        if (mode == swf::BlendMode::Subtract) {
            painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
            painter_->fillRect(area_, Qt::black);
            painter_->setCompositionMode(QPainter::CompositionMode_Plus);
            painter_->drawImage(QPointF(0, 0), group->image);
            painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
            painter_->fillRect(area_, Qt::black);
        } else {
            painter_->setCompositionMode(compositionFor(mode));
            painter_->drawImage(QPointF(0, 0), group->image);
        }
        painter_->restore();
    }
    painter_->setCompositionMode(currentComposition());
}

}  // namespace swfqt
