/*
 * Draws a player's current frame into a fresh image through a renderer that lives only for the
 * call.
 */
#include "qt/StageImage.h"

#include <QPainter>

#include "render/DisplayListRenderer.h"

namespace swfqt {

QImage renderStageImage(const swf::Player& player, QSize size, const swf::Matrix& stageToImage,
                        QPainterRenderer::Quality quality, std::optional<swf::Rgba> background,
                        PathCache* cache) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever nothing opaque is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        QPainterRenderer renderer(painter, image.rect(), quality, cache);
        if (background) {
            renderer.clear(*background);
            swf::renderDisplayList(player.root(), renderer, stageToImage);
        } else {
            swf::renderFrame(player, renderer, stageToImage);
        }
    }
    return image;
}

}  // namespace swfqt
