#pragma once
// The thread that paints the first frame, made ready while the window shows.
//
// Frames are painted on a thread of Qt's pool (PoolThreadPainting.h), and Qt keeps its font
// engines and glyph caches per thread: the first frame pays for starting that thread, its memory
// arena, the raster engine's first fills, and for every device text a font match, the font file
// and its glyphs: longer than the rest of the frame together. A warm-up started once the movie is
// read does this on the pool thread while the window's thread shows the window, and the first frame
// then finds the thread idle and ready. It draws with Qt alone into an image of its own and never
// reads the movie, which the window's thread goes on changing meanwhile.
#include <QString>
#include <QTransform>

#include <future>
#include <vector>

#include "stage/Player.h"

namespace swfqt {

// One device text as the frame will draw it: its font, its glyphs' transform and its characters.
struct TextSample {
    QString family;
    bool bold = false, italic = false, underline = false;
    int pixelSize = 12;
    QTransform transform;  // scale and turn only: where the glyphs land does not matter
    QString text;
};

// The device texts `player`'s shown frame draws at `stageToDevice`, each font once. Reads the
// movie: call it on the thread that owns it.
std::vector<TextSample> sampleDeviceTexts(const swf::Player& player,
                                          const swf::Matrix& stageToDevice);

class PaintingWarmUp {
public:
    // Starts the warm-up on a free thread of Qt's global pool; without one, does nothing.
    explicit PaintingWarmUp(std::vector<TextSample> texts);
    // Waits for the warm-up, which must not outlive what it draws with.
    ~PaintingWarmUp();
    PaintingWarmUp(const PaintingWarmUp&) = delete;
    PaintingWarmUp& operator=(const PaintingWarmUp&) = delete;

    // Waits for the warm-up to end, so that its thread is free for the frame that comes next:
    // the pool hands that job to an idle thread before it starts another.
    void wait();

private:
    std::vector<TextSample> texts_;
    std::future<void> done_;
};

}  // namespace swfqt
