/*
 * Loads a movie, starts the one script host that suits it, and then moves it only when advanceTo
 * ticks the player. Rendering draws the current state without advancing it.
 */
#include "HeadlessMovie.h"

#include <algorithm>

#include "avm2/StageHost.h"
#include "qt/StageImage.h"

namespace swfpng {

HeadlessMovie::HeadlessMovie(std::vector<uint8_t> fileBytes)
    : player_(swf::Player::load(std::move(fileBytes))) {
    if (player_->movie().usesNewerScriptEngine()) {
        abcScripts_ = std::make_unique<swf::avm2::StageHost>(*player_);
        // Set before start, so that output from the first scripts is dropped too.
        abcScripts_->machine().traceSink = [](const std::string&) {};
        abcScripts_->start();
    } else {
        scripts_ = std::make_unique<swf::avm::TimelineHost>(*player_);
        scripts_->onTrace = [](const std::string&) {};
        scripts_->runQueuedScripts();
    }
    player_->play();
}

// Defined here because the header only forward-declares avm2::StageHost, and deleting it through
// unique_ptr needs the full type.
HeadlessMovie::~HeadlessMovie() = default;

void HeadlessMovie::advanceTo(int frame) {
    // A new movie shows frame 1, so advanceTo(5) ticks four times; a frame at or before the
    // current one does nothing.
    while (shownFrame() < frame) {
        player_->tick();
        ++ticks_;
    }
}

QSize HeadlessMovie::stageSize() const {
    const auto& stage = player_->stage();
    // Twenty twips make a pixel; adding 10 rounds to the nearest one.
    return {std::max(1, (stage.width() + 10) / 20), std::max(1, (stage.height() + 10) / 20)};
}

QImage HeadlessMovie::render(QSize size, std::optional<swf::Rgba> background) {
    return swfqt::renderStageImage(*player_, size, showAll(player_->stage(), size),
                                   swfqt::QPainterRenderer::Quality::High, background, &paths_)
        .convertToFormat(QImage::Format_RGB32);
}

swf::Matrix showAll(const swf::RectTwips& stage, QSize size) {
    // An empty stage counts as one twip, which avoids dividing by zero below.
    const double w = std::max(1, stage.width()) / 20.0;
    const double h = std::max(1, stage.height()) / 20.0;
    const double s = std::min(size.width() / w, size.height() / h);
    swf::Matrix m;
    m.a = m.d = s / 20.0;
    // Centres what is left over and shifts a stage that doesn't start at 0. A 540 x 390 stage in a
    // 1080 x 1000 image gets s = 2, no side margin and 110 pixels above.
    m.tx = (size.width() - w * s) / 2.0 - stage.xMin * m.a;
    m.ty = (size.height() - h * s) / 2.0 - stage.yMin * m.d;
    return m;
}

}  // namespace swfpng
