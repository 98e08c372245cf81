#pragma once
// Renders movies made with the movie builder into an offscreen image for pixel probes.
#include <QImage>
#include <QPainter>
#include <memory>

#include "MovieBuilder.h"
#include "qt/QPainterRenderer.h"
#include "qt/StageImage.h"
#include "stage/Player.h"

namespace rendertest {

using Quality = swfqt::QPainterRenderer::Quality;

// The stage drawn at one pixel per stage pixel (20 twips).
inline QImage render(const swf::Player& player, Quality quality = Quality::Low) {
    const auto& stage = player.stage();
    swfqt::PathCache cache;
    return swfqt::renderStageImage(player, QSize(stage.width() / 20, stage.height() / 20),
                                   swf::Matrix::scaling(0.05, 0.05), quality, std::nullopt, &cache);
}

inline std::unique_ptr<swf::Player> load(const builder::MovieBuilder& m) {
    const auto bytes = m.build();
    return swf::Player::load(bytes);
}

// A small stage with a white background.
inline builder::MovieBuilder smallMovie(int width = 100, int height = 100) {
    builder::MovieBuilder m({.version = 8, .width = width, .height = height, .frameRate = 12});
    m.setBackground({255, 255, 255});
    return m;
}

inline QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Channels within `tolerance` of each other.
inline bool near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

}  // namespace rendertest

inline std::ostream& operator<<(std::ostream& out, const QColor& c) {
    return out << "rgba(" << c.red() << ',' << c.green() << ',' << c.blue() << ',' << c.alpha()
               << ')';
}
