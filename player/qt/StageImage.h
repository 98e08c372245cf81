#pragma once
// A movie's shown frame drawn into an image of its own, for what draws without a window (swfpng,
// tests): the same renderer and display-list walk as the control's paint.
#include <QImage>
#include <QSize>

#include <optional>

#include "model/Geometry.h"
#include "qt/QPainterRenderer.h"
#include "stage/Player.h"

namespace swfqt {

// An image of `size` (premultiplied ARGB) holding the frame under `stageToImage`, over
// `background` instead of the movie's own colour when given. `cache` may be null.
QImage renderStageImage(const swf::Player& player, QSize size, const swf::Matrix& stageToImage,
                        QPainterRenderer::Quality quality,
                        std::optional<swf::Rgba> background = std::nullopt,
                        PathCache* cache = nullptr);

}  // namespace swfqt
