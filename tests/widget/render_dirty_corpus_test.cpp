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

#include "avm1/TimelineHost.h"
#include "model/MovieError.h"
#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"
#include "render/RedrawArea.h"
#include "stage/Player.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 30;
// Large enough for hairlines and glyphs to show, small enough for the whole corpus to run fast.
constexpr double kMaxSide = 320;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stage shown whole in `size`, at a scale that is not a whole number of pixels per twip.
swf::Matrix placement(const swf::RectTwips& stage, QSize size) {
    const double w = std::max(1, stage.width()) / 20.0, h = std::max(1, stage.height()) / 20.0;
    const double s = std::min(size.width() / w, size.height() / h);
    swf::Matrix m;
    m.a = m.d = s / 20.0;
    m.tx = (size.width() - w * s) / 2.0 - stage.xMin * m.a;
    m.ty = (size.height() - h * s) / 2.0 - stage.yMin * m.d;
    return m;
}

QSize imageSize(const swf::RectTwips& stage) {
    const double w = std::max(20, stage.width()) / 20.0, h = std::max(20, stage.height()) / 20.0;
    const double s = std::min(1.0, kMaxSide / std::max(w, h)) * 0.97;
    return {std::max(1, int(w * s)), std::max(1, int(h * s))};
}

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

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) n += pa[x] != pb[x];
    }
    return n;
}

struct Outcome {
    int movies = 0, frames = 0;
    int partialFrames = 0;  // some area changed, not the whole stage
    std::vector<std::string> mismatches;
};

void compareMovie(const fs::path& path, Outcome& out) {
    std::unique_ptr<swf::Player> player;
    try {
        player = swf::Player::load(readFile(path));
    } catch (const swf::MovieError&) {
        return;  // the corpus check reports unreadable movies
    }
    // A script that never ends costs its budget on every frame: one second is plenty here.
    swf::avm::Limits limits;
    limits.frameTime = std::chrono::seconds(1);
    swf::avm::TimelineHost scripts(*player, limits);
    scripts.onTrace = [](const std::string&) {};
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
    player->takeDirtyArea();
    for (int frame = 1; frame < kFrames; ++frame) {
        player->tick();
        const swf::DirtyArea dirty = player->takeDirtyArea();
        const auto area = swf::RedrawArea::fromStage(dirty, m, device);
        if (!dirty.all() && !dirty.empty()) ++out.partialFrames;
        draw(*player, kept, m, cache, &area);
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        draw(*player, whole, m, cache, nullptr);
        ++out.frames;
        if (const int n = differingPixels(kept, whole); n > 0) {
            std::ostringstream s;
            s << path.filename().string() << " frame " << frame + 1 << ": " << n
              << " pixels differ";
            out.mismatches.push_back(s.str());
            return;  // later frames inherit the difference
        }
    }
}

Outcome compareEveryMovie(const fs::path& dir) {
    std::vector<fs::path> movies;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            movies.push_back(entry.path());
    std::sort(movies.begin(), movies.end());
    Outcome out;
    for (const fs::path& movie : movies) compareMovie(movie, out);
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
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const Outcome out = compareEveryMovie(dir);
    EXPECT_GT(out.partialFrames, 100) << "few frames changed in part: the comparison shows little";
    EXPECT_TRUE(out.mismatches.empty()) << joined(out.mismatches);
}

TEST(DirtyCorpus, MoviesBesideTheCheckoutMatchAFullRedrawToo) {
    const fs::path dir = fs::path(SWFSHELL_OUTSIDE_CORPUS_DIR) / "tool-samples";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no movies at " << dir;
    const Outcome out = compareEveryMovie(dir);
    EXPECT_TRUE(out.mismatches.empty()) << joined(out.mismatches);
}

}  // namespace
