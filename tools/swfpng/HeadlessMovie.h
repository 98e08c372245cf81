#pragma once
// A movie played without a window: the engine ticks on demand, scripts run as in the shell, and
// frames are drawn into images with the shell's renderer at its placement (show all, centred).
// Commands and URL requests the movie sends go nowhere; trace output is dropped.
#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "avm1/TimelineHost.h"
#include "model/Geometry.h"
#include "qt/QPainterRenderer.h"
#include "stage/Player.h"

namespace swf::avm2 {
class StageHost;
}  // namespace swf::avm2

namespace swfpng {

class HeadlessMovie {
public:
    // Loads and starts the movie like the shell does. Throws swf::MovieError for a file that is
    // no readable movie.
    explicit HeadlessMovie(std::vector<uint8_t> fileBytes);
    ~HeadlessMovie();

    const swf::Player& player() const { return *player_; }
    // The frame shown now, counting ticks from 1.
    int shownFrame() const { return ticks_ + 1; }
    // Ticks until `frame` is shown; a frame already passed is not shown again.
    void advanceTo(int frame);
    // The shown frame at `size`, over `background` instead of the movie's own when given.
    QImage render(QSize size, std::optional<swf::Rgba> background = std::nullopt);
    // The stage's size in pixels (at least 1 x 1).
    QSize stageSize() const;

private:
    // Declared before the scripts so they go first: the script host refers to the player.
    std::unique_ptr<swf::Player> player_;
    // One of the two, by the machine the movie's FileAttributes name.
    std::unique_ptr<swf::avm::TimelineHost> scripts_;
    std::unique_ptr<swf::avm2::StageHost> abcScripts_;
    swfqt::PathCache paths_;
    int ticks_ = 0;
};

// Maps stage twips to pixels of an image of `size`: the whole stage shown, as large as fits,
// centred (the shell's default scale mode).
swf::Matrix showAll(const swf::RectTwips& stage, QSize size);

}  // namespace swfpng
