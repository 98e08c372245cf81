// The whole player as a stamped copy runs it: load, the script host attached as the component
// attaches it, then 30 ticks with pointer and key input, each frame drawn with the QPainter
// renderer into a small image. A movie that does not read is refused, which is fine; anything
// escaping after that would reach the shell's error box on every tick, so it counts as a fault.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>

#include "avm1/TimelineHost.h"
#include "model/MovieError.h"
#include "qt/BitmapDrawing.h"
#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"
#include "stage/Player.h"

namespace {

constexpr int kTicks = 30;
// 200,000 actions and a quarter of a second a frame: under the sanitizers a script looping to the
// player's own budget (15 s of each frame) on each of 31 frames would pass the time limit every
// input is held to, and the loop itself is no new finding.
const swf::avm::Limits kScriptLimits{.frameTime = std::chrono::milliseconds(250),
                                     .actionsPerFrame = 200'000};
constexpr int kImageWidth = 64, kImageHeight = 48;

void draw(const swf::Player& player, QImage& image, swfqt::PathCache& cache) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    swfqt::QPainterRenderer renderer(painter, image.rect(), swfqt::QPainterRenderer::Quality::High,
                                     &cache);
    const auto& stage = player.stage();
    const double sx = kImageWidth / std::max(20.0, double(stage.width()));
    const double sy = kImageHeight / std::max(20.0, double(stage.height()));
    swf::Matrix m = swf::Matrix::scaling(sx, sy);
    m.tx = -stage.xMin * sx;
    m.ty = -stage.yMin * sy;
    swf::renderFrame(player, renderer, m);
}

// The pointer walks a diagonal across the stage, pressing and releasing on the way; a few keys
// go down and up, so buttons, clip events and key handlers all get their turn.
void input(swf::Player& player, int tick) {
    const auto& stage = player.stage();
    const double t = (tick % 10) / 10.0;
    player.pointerMove(stage.xMin + t * stage.width(), stage.yMin + t * stage.height());
    switch (tick % 6) {
        case 1:
            player.pointerDown();
            break;
        case 2:
            player.pointerUp();
            break;
        case 3:
            player.keyPress(tick % 2 ? 13 : 'a');
            break;
        case 4:
            player.keyRelease(tick % 2 ? 'a' : 13);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Made here, after the fuzzer's own start, so it is also gone at exit before the Qt state it
    // made while starting (a global would outlive that state and crash on the way out).
    static int arguments = *argc;
    static QGuiApplication application(arguments, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<swf::Player> player;
    try {
        player = swf::Player::load(std::span<const uint8_t>(data, size));
    } catch (const swf::MovieError&) {
        return 0;
    }
    player->onCommand = [](const std::string&, const std::string&) {};
    player->drawIntoBitmap = swfqt::drawIntoBitmap;
    swf::avm::TimelineHost scripts(*player, kScriptLimits);
    scripts.onTrace = [](const std::string&) {};
    scripts.onOpenUrl = [](const std::string&, const std::string&) {};
    scripts.runQueuedScripts();
    player->play();
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    swfqt::PathCache cache;
    draw(*player, image, cache);
    for (int tick = 0; tick < kTicks; ++tick) {
        input(*player, tick);
        player->tick();
        draw(*player, image, cache);
    }
    return 0;
}
