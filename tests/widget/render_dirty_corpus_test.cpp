// Drawing only what changed gives the pixels of drawing everything: every movie of the corpus
// plays 30 frames with its scripts, each frame drawn once into an image kept from frame to frame
// within the area the tick reports, and once whole into a fresh image; the two must be equal.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoMovie.h"
#include "MorphBuilder.h"
#include "MovieBuilder.h"
#include "ScriptCompiler.h"
#include "avm1/TimelineHost.h"
#include "model/MovieError.h"
#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"
#include "render/RedrawArea.h"
#include "stage/Player.h"

namespace {

namespace fs = std::filesystem;

// Counts the opening frame, which is drawn whole before the loop, so 29 frames are compared.
constexpr int kFrames = 30;
// Large enough for hairlines and glyphs to show, small enough for the whole corpus to run fast.
constexpr double kMaxSide = 320;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stage shown whole in `size`, at a scale that is not a whole number of pixels per twip.
swf::Matrix placement(const swf::RectTwips& stage, QSize size) {
    // The lower bound of one twip keeps an empty stage from causing a division by zero. There are
    // 20 twips to a pixel, so w and h are in pixels.
    const double w = std::max(1, stage.width()) / 20.0, h = std::max(1, stage.height()) / 20.0;
    const double s = std::min(size.width() / w, size.height() / h);
    swf::Matrix m;
    m.a = m.d = s / 20.0;
    // Centres the stage on the axis with room to spare. A stage of 8000 x 6000 twips in a 310 x
    // 232 image gets s = min(0.775, 0.7733), which leaves tx at about 0.33 and ty at 0.
    m.tx = (size.width() - w * s) / 2.0 - stage.xMin * m.a;
    m.ty = (size.height() - h * s) / 2.0 - stage.yMin * m.d;
    return m;
}

QSize imageSize(const swf::RectTwips& stage) {
    const double w = std::max(20, stage.width()) / 20.0, h = std::max(20, stage.height()) / 20.0;
    // Large stages shrink to the limit and small ones are not enlarged; the 0.97 then keeps the
    // scale fractional. A 400 x 300 px stage gives 0.8 * 0.97 = 0.776 and an image of 310 x 232.
    const double s = std::min(1.0, kMaxSide / std::max(w, h)) * 0.97;
    return {std::max(1, int(w * s)), std::max(1, int(h * s))};
}

// A null area draws the whole frame. Both images of a comparison come through here with the same
// matrix, quality and cache, so the area is the one thing that differs. The painter ends on
// return, before the pixels are read.
void draw(const swf::Player& player, QImage& image, const swf::Matrix& m, swfqt::PathCache& cache,
          const swf::RedrawArea* area) {
    QPainter painter(&image);
    swfqt::QPainterRenderer renderer(painter, image.rect(), swfqt::QPainterRenderer::Quality::High,
                                     &cache);
    if (area)
        swf::renderFrame(player, renderer, m, *area);
    else
        swf::renderFrame(player, renderer, m);
}

// How many pixels differ and the box holding them, as "N pixels differ in (x0,y0)-(x1,y1)".
std::string difference(const QImage& a, const QImage& b) {
    // The box starts inside out, so the first differing pixel sets all four sides.
    int n = 0, x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.height(); ++y) {
        // Pixels are compared as whole 32-bit values, and the bounds of the first image serve for
        // both, so the two need the same size and a 32-bit format.
        const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x]) continue;
            ++n;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    // The empty string means equal images; compareMovie relies on that.
    if (n == 0) return {};
    std::ostringstream s;
    s << n << " pixels differ in (" << x0 << ',' << y0 << ")-(" << x1 << ',' << y1 << ')';
    return s.str();
}

// Totals gathered over several movies, since compareMovie adds to the object it is given.
struct Outcome {
    int movies = 0, frames = 0;
    int partialFrames = 0;  // some area changed, not the whole stage
    std::vector<std::string> mismatches;
};

void compareMovie(const std::string& name, std::vector<uint8_t> bytes, Outcome& out,
                  int frames = kFrames) {
    std::unique_ptr<swf::Player> player;
    try {
        player = swf::Player::load(std::move(bytes));
    } catch (const swf::MovieError&) {
        return;  // the corpus check reports unreadable movies
    }
    // A script that never ends costs its budget on every frame: one second is plenty here.
    swf::avm::Limits limits;
    limits.frameTime = std::chrono::seconds(1);
    // Declared after the player it works on, so it is destroyed first.
    swf::avm::TimelineHost scripts(*player, limits);
    scripts.onTrace = [](const std::string&) {};
    // Runs before the first drawing, so that what the opening scripts change is already in the
    // kept image.
    scripts.runQueuedScripts();
    player->play();
    ++out.movies;
    const QSize size = imageSize(player->stage());
    const swf::Matrix m = placement(player->stage(), size);
    const swf::PixelRect device{0, 0, size.width(), size.height()};
    swfqt::PathCache cache;
    QImage kept(size, QImage::Format_ARGB32_Premultiplied);
    kept.fill(Qt::transparent);
    draw(*player, kept, m, cache, nullptr);
    // The drawing above covered everything, so the area gathered so far is dropped and the first
    // tick is judged by its own changes.
    player->takeDirtyArea();
    for (int frame = 1; frame < frames; ++frame) {
        player->tick();
        const swf::DirtyArea dirty = player->takeDirtyArea();
        // The area is reported in stage coordinates and has to be mapped with the same matrix the
        // drawing uses, within the bounds of the image.
        const auto area = swf::RedrawArea::fromStage(dirty, m, device);
        if (!dirty.all() && !dirty.empty()) ++out.partialFrames;
        // The kept image is not cleared first: pixels outside the area must survive from the
        // previous frame, and a change missing from the area therefore stays visible as a
        // difference.
        draw(*player, kept, m, cache, &area);
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        draw(*player, whole, m, cache, nullptr);
        ++out.frames;
        if (const std::string d = difference(kept, whole); !d.empty()) {
            // The loop index starts at 1 for the second frame, hence the added one in the message.
            out.mismatches.push_back(name + " frame " + std::to_string(frame + 1) + ": " + d);
            // DIRTY_TEST_DUMP=FOLDER keeps the two images of the first difference.
            if (const char* dump = std::getenv("DIRTY_TEST_DUMP")) {
                kept.save(QString::fromUtf8(dump) + QStringLiteral("/kept.png"));
                whole.save(QString::fromUtf8(dump) + QStringLiteral("/whole.png"));
            }
            return;  // later frames inherit the difference
        }
    }
}

Outcome compareEveryMovie(const fs::path& dir) {
    std::vector<fs::path> movies;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            movies.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes runs and their failure lists
    // comparable.
    std::sort(movies.begin(), movies.end());
    Outcome out;
    for (const fs::path& movie : movies)
        compareMovie(movie.filename().string(), readFile(movie), out);
    std::cout << "dirty areas: " << out.movies << " movies, " << out.frames << " frames, "
              << out.partialFrames << " of them changed in part\n";
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + '\n';
    return s;
}

TEST(DirtyCorpus, DrawingOnlyWhatChangedMatchesAFullRedrawOverThirtyFrames) {
    const fs::path dir = SWFSHELL_CORPUS_DIR;
    // Checked first because the recursive iterator throws on a folder that does not exist.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const Outcome out = compareEveryMovie(dir);
    EXPECT_TRUE(out.mismatches.empty()) << joined(out.mismatches);
}

// What the corpus (script tests, mostly still) leaves out: a masked scene whose mask moves, a
// morph, a blended clip, a clip inside a moving clip, blinking and recoloured clips; and the demo.
std::vector<uint8_t> movingMovie() {
    using builder::Matrix;
    using builder::Place;
    builder::MovieBuilder m({.version = 8, .width = 400, .height = 300, .frameRate = 30});
    m.setBackground({240, 240, 230});
    auto shape = [&](builder::Rgba color, int w, int h, bool round) {
        builder::ShapeBuilder s;
        const int fill = s.addFill(builder::FillSpec::solid(color));
        const int line = s.addLine(builder::LineSpec::solid(20, {0, 0, 0}));
        if (round)
            s.ellipse(0, 0, w, h, fill, line);
        else
            s.rectangle(0, 0, w, h, fill, line);
        return m.defineShape(s);
    };
    const uint16_t red = shape({220, 40, 40}, 1200, 800, false);
    const uint16_t blue = shape({40, 40, 220}, 600, 400, true);
    const uint16_t green = shape({40, 200, 60}, 900, 900, false);
    builder::MorphBuilder morph;
    morph.rectangle({0, 600, 0, 600}, {2000, 2400, 1000, 1900},
                    morph.addFill(builder::MorphFill::solid({250, 200, 0}, {0, 200, 250})));
    const uint16_t morphId = builder::defineMorphShape(m, morph);
    // Eight frames, each 150 twips right and 60 down from the one before, so the last sits at
    // (1050, 420).
    builder::SpriteBuilder inner;
    inner.place(Place::add(1, blue));
    inner.showFrame();
    for (int f = 1; f < 8; ++f) {
        inner.place(Place::change(1).withMatrix(Matrix::translate(f * 150, f * 60)));
        inner.showFrame();
    }
    const uint16_t innerId = m.defineSprite(inner);
    // A single frame that holds the moving clip. Its changes have to be carried through two
    // matrices, its own and that of the outer clip, which itself turns and slides.
    builder::SpriteBuilder outer;
    outer.place(Place::add(1, green));
    outer.place(Place::add(2, innerId).withMatrix(Matrix::translate(300, 300)));
    outer.showFrame();
    const uint16_t outerId = m.defineSprite(outer);
    // Twelve rectangles at depths 10 to 21, in rows of four spaced 2000 twips apart.
    for (int i = 0; i < 12; ++i)
        m.place(Place::add(uint16_t(10 + i), red)
                    .withMatrix(Matrix::translate((i % 4) * 2000, (i / 4) * 2000)));
    for (int f = 0; f < 40; ++f) {
        const auto maskAt = Matrix::translate(f * 150, 1000 + f * 40);
        const auto clipAt = Matrix::rotate(f * 0.1, 4000 - f * 60, 2500);
        builder::ColorTransform tint;
        // A multiplier of 256 leaves a colour as it is. At the last frame, f = 39, red is down to
        // 61 and alpha to 100, so neither reaches zero.
        tint.rMul = int16_t(256 - f * 5), tint.aMul = int16_t(256 - f * 4);
        if (f == 0) {
            // The mask at depth 5 reaches up to depth 12, which covers the rectangles at 10, 11
            // and 12 and leaves the other nine unmasked.
            m.place(Place::add(5, green).withMatrix(maskAt).maskingUpTo(12));
            m.place(Place::add(30, morphId).withRatio(0));
            m.place(Place::add(31, outerId).withMatrix(clipAt));
            m.place(Place::add(32, blue).withBlend(3).withMatrix(Matrix::translate(1000, 4000)));
        } else {
            m.place(Place::change(5).withMatrix(maskAt));
            // The ratio must fit 16 bits: 39 * 1600 = 62400 stays below 65535.
            m.place(Place::change(30).withRatio(uint16_t(f * 1600)));
            m.place(Place::change(31).withMatrix(clipAt).withColor(tint));
            m.place(Place::change(32).withMatrix(Matrix::translate(1000 + f * 100, 4000)));
        }
        // The rectangle at depth 11 is gone while f ends in 5 to 8 and returns at 9 to its old
        // place in the grid, so areas must cover both vanishing and appearing under the mask.
        if (f % 10 == 5) m.remove(11);
        if (f % 10 == 9) m.place(Place::add(11, red).withMatrix(Matrix::translate(2000, 0)));
        m.showFrame();
    }
    return m.build();
}

// A clip filled with a script's bitmap whose pixels a script changes every other frame.
std::vector<uint8_t> bitmapMovie() {
    builder::MovieBuilder m({.version = 8, .width = 200, .height = 150, .frameRate = 30});
    builder::addDoAction(
        m,
        builder::compileScript("b = new flash.display.BitmapData(4, 4, false, 0xff0000ff); n = 0;"
                               "c = _root.createEmptyMovieClip('c', 1); c._x = 50; c._y = 30;"
                               "c.beginBitmapFill(b, new flash.geom.Matrix(10, 0, 0, 10, 0, 0));"
                               "c.lineTo(40, 0); c.lineTo(40, 40); c.lineTo(0, 40); c.endFill();"));
    m.showFrame();
    // Changes pixels without touching the display list: the first pass sets pixel (1, 1) and then
    // scrolls the bitmap one pixel right. The clip showing the bitmap still has to be reported as
    // changed.
    builder::addDoAction(m, builder::compileScript("n = n + 1; b.setPixel(n % 4, n % 3, n * 4000);"
                                                   "b.scroll(1, 0);"));
    m.showFrame();
    m.showFrame();
    // Goes back to frame 2, not 1, because the first frame's script would create the bitmap anew
    // and reset n.
    builder::addDoAction(m, builder::compileScript("_root.gotoAndPlay(2);"));
    m.showFrame();
    return m.build();
}

TEST(DirtyCorpus, MovingMasksMorphsBlendsAndTheDemoMatchAFullRedraw) {
    Outcome out;
    // The fixture has 40 frames, so this plays it through once.
    compareMovie("moving fixture", movingMovie(), out, 40);
    compareMovie("script bitmap", bitmapMovie(), out, 30);
    compareMovie("demo", demo::makeDemoMovie().build(), out, 90);
    // If ticks reported the whole stage each time, both images would match trivially. The three
    // movies compare at most 39 + 29 + 89 = 157 frames, and more than 60 must be partial.
    EXPECT_GT(out.partialFrames, 60) << "few frames changed in part: the comparison shows little";
    EXPECT_TRUE(out.mismatches.empty()) << joined(out.mismatches);
}

TEST(DirtyCorpus, MoviesBesideTheCheckoutMatchAFullRedrawToo) {
    const fs::path dir = fs::path(SWFSHELL_OUTSIDE_CORPUS_DIR) / "tool-samples";
    // This folder is optional, so its absence skips the test, where the main corpus must exist.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no movies at " << dir;
    const Outcome out = compareEveryMovie(dir);
    EXPECT_TRUE(out.mismatches.empty()) << joined(out.mismatches);
}

}  // namespace
