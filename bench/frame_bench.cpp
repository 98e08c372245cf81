// Frame time of the engine on stress movies (1,000 curved shapes with gradients, 2,000 glyphs of
// static text, 50 scaled and rotated bitmaps, at 540 x 390) against drawing the same prepared
// paths straight with QPainter; the shapes again at 1920 x 1080 and 3840 x 2160; and one small
// clip moving over the 1,000 still shapes, drawn within the area that changed against drawn whole.
//
//   cmake -S . -B build-bench -DSWFSHELL_BENCH=ON && cmake --build build-bench --target frame_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bin/frame_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "BitmapBuilder.h"
#include "MovieBuilder.h"
#include "TextBuilder.h"
#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"
#include "render/RedrawArea.h"
#include "stage/Player.h"

namespace {

constexpr int kShapes = 1000;
// In pixels. Coordinates inside the movies are twentieths of a pixel, so the stage is 10800 by
// 7800 units.
constexpr int kWidth = 540, kHeight = 390;

// Each shape is an ellipse of eight curves with a radial or linear gradient, placed across the
// stage at its own angle; the main timeline moves every shape a little each frame.
std::vector<uint8_t> stressMovie() {
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    m.setBackground({255, 255, 255});
    std::vector<uint16_t> ids;
    for (int i = 0; i < 20; ++i) {
        builder::ShapeBuilder s(3);
        // Radii run from 200 to 960 units, that is 10 to 48 pixels, so small and large gradients
        // are mixed.
        const int r = 200 + 40 * i;
        // The red of the first stop wraps modulo 256: i = 7 gives 280, stored as 24. The cast
        // makes that explicit, and the colours only have to differ.
        const std::vector<std::pair<uint8_t, builder::Rgba>> stops = {
            {0, {uint8_t(40 * i), 90, 200, 255}},
            {128, {250, 200, uint8_t(10 * i), 200}},
            {255, {20, 20, 20, 255}}};
        const auto fill = i % 2 ? builder::FillSpec::radial(stops, -r, -r, r, r)
                                : builder::FillSpec::linear(stops, -r, -r, r, r);
        s.ellipse(0, 0, r, r * 2 / 3, s.addFill(fill));
        ids.push_back(m.defineShape(s));
    }
    auto placeMatrix = [](int i, int frame) {
        const double angle = i * 0.37 + frame * 0.05;
        // The two strides scatter the shapes and the remainders keep their origins on the stage:
        // shape 200 has x = 19400 % 10800 = 8600 and y = 12200 % 7800 = 4400, which is pixel (430,
        // 220).
        const int x = (i * 97) % (kWidth * 20), y = (i * 61) % (kHeight * 20);
        // Each frame adds 20 units, one pixel to the right, to the turn of 0.05 radians, so no
        // shape keeps its matrix from one frame to the next.
        return builder::Matrix::rotate(angle, x + frame * 20, y);
    };
    // Depths start at 1 and are unique to a shape; the 20 definitions are shared, each by 50
    // shapes.
    for (int i = 0; i < kShapes; ++i)
        m.place(builder::Place::add(static_cast<uint16_t>(i + 1), ids[i % ids.size()])
                    .withMatrix(placeMatrix(i, 0)));
    m.showFrame();
    for (int frame = 1; frame < 10; ++frame) {
        // A change names its shape by depth alone, so the depths must match those of the first
        // frame. The matrix is computed afresh from the frame number, not added to the previous
        // one.
        for (int i = 0; i < kShapes; ++i)
            m.place(builder::Place::change(static_cast<uint16_t>(i + 1))
                        .withMatrix(placeMatrix(i, frame)));
        m.showFrame();
    }
    return m.build();
}

// 2,000 glyphs: 40 static texts of 50 glyphs from a font of simple outlines, drifting.
std::vector<uint8_t> textMovie() {
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    m.setBackground({255, 255, 255});
    builder::FontSpec font;
    font.name = "Bench";
    for (int i = 0; i < 26; ++i) {
        builder::GlyphSpec g{static_cast<uint16_t>('a' + i), 600, {}};
        // A box of 500 by 700 units standing on the baseline, y growing downwards, with a triangle
        // inside it.
        g.contours.push_back({{0, -700}, {500, -700}, {500, 0}, {0, 0}});
        // The triangle narrows with the letter, so the 26 outlines all differ. For 'z' its upper
        // corners are at 350 and 400, so it still has an area.
        g.contours.push_back({{100 + 10 * i, -600}, {250, -100 - 10 * i}, {400, -600}});
        font.glyphs.push_back(g);
    }
    const uint16_t fontId = builder::defineFont2(m, font);
    std::string line;
    // 7 and 26 share no factor, so the first 26 characters already use every letter once: a, h, o,
    // v, c and so on.
    for (int i = 0; i < 50; ++i) line += static_cast<char>('a' + (i * 7) % 26);
    std::vector<uint16_t> texts;
    for (int i = 0; i < 40; ++i) {
        builder::TextSpec t;
        t.bounds = {0, 10000, -400, 0};
        // Both varying colour parts stay within a byte: at i = 39 red is 234 and blue is 44.
        t.line(fontId, font, line, 200, {uint8_t(6 * i), 40, uint8_t(200 - 4 * i), 255}, 0, 0);
        texts.push_back(builder::defineText(m, t));
    }
    for (int frame = 0; frame < 10; ++frame) {
        for (int i = 0; i < 40; ++i) {
            // Lines are 190 units apart and odd ones are indented by 20 pixels. The last baseline
            // is at 200 + 39 * 190 = 7610 units, just above the stage's lower edge at 7800.
            const auto matrix =
                builder::Matrix::translate(frame * 20 + (i % 2) * 400, 200 + i * 190);
            m.place(frame == 0
                        ? builder::Place::add(uint16_t(i + 1), texts[size_t(i)]).withMatrix(matrix)
                        : builder::Place::change(uint16_t(i + 1)).withMatrix(matrix));
        }
        m.showFrame();
    }
    return m.build();
}

// 50 tiles of one 64 x 64 bitmap, each scaled and turned, turning further each frame.
std::vector<uint8_t> bitmapMovie() {
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    m.setBackground({255, 255, 255});
    builder::Image img(64, 64);
    // Every pixel is opaque. Coordinates reach 63, and so does x ^ y, so the factor 4 gives at
    // most 252 and no colour spills into its neighbour's byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.at(x, y) =
                0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x ^ y) * 4);
    const uint16_t bits = builder::defineLossless(m, img, builder::LosslessFormat::Rgb32, false);
    // The rectangle is 1280 units wide, 64 pixels, and is centred on the origin. Scaling by 20
    // from its corner makes one bitmap pixel cover one stage pixel before the tile's own matrix
    // applies.
    const uint16_t tile = builder::defineBitmapRect(
        m, bits, {-640, 640, -640, 640}, builder::Matrix::scale(20, 20, -640, -640), 0x40);
    for (int frame = 0; frame < 10; ++frame) {
        for (int i = 0; i < 50; ++i) {
            // Ten columns and five rows. The last tile is centred at (10050, 6900), still on the
            // stage.
            auto matrix = builder::Matrix::rotate(i * 0.3 + frame * 0.05, (i % 10) * 1050 + 600,
                                                  (i / 10) * 1500 + 900);
            // The factor runs through 0.6, 0.9, 1.2, 1.5 and 1.8 from column to column; tiles in
            // one column share it.
            const double scale = 0.6 + (i % 5) * 0.3;
            // Only the linear part is scaled. Scaling the translation as well would move the tile
            // off its grid position instead of resizing it about its centre.
            matrix.a *= scale, matrix.b *= scale, matrix.c *= scale, matrix.d *= scale;
            m.place(frame == 0 ? builder::Place::add(uint16_t(i + 1), tile).withMatrix(matrix)
                               : builder::Place::change(uint16_t(i + 1)).withMatrix(matrix));
        }
        m.showFrame();
    }
    return m.build();
}

// The 1,000 shapes of the stress movie standing still, and one small square clip crossing them.
std::vector<uint8_t> smallClipMovie() {
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    m.setBackground({255, 255, 255});
    std::vector<uint16_t> ids;
    // These definitions repeat those of stressMovie; keep the two alike, or the moving and the
    // still shapes no longer compare.
    for (int i = 0; i < 20; ++i) {
        builder::ShapeBuilder s(3);
        const int r = 200 + 40 * i;
        const std::vector<std::pair<uint8_t, builder::Rgba>> stops = {
            {0, {uint8_t(40 * i), 90, 200, 255}},
            {128, {250, 200, uint8_t(10 * i), 200}},
            {255, {20, 20, 20, 255}}};
        const auto fill = i % 2 ? builder::FillSpec::radial(stops, -r, -r, r, r)
                                : builder::FillSpec::linear(stops, -r, -r, r, r);
        s.ellipse(0, 0, r, r * 2 / 3, s.addFill(fill));
        ids.push_back(m.defineShape(s));
    }
    // Placed once, at the positions of the stress movie's first frame, and not touched again: from
    // then on only the clip changes.
    for (int i = 0; i < kShapes; ++i) {
        const int x = (i * 97) % (kWidth * 20), y = (i * 61) % (kHeight * 20);
        m.place(builder::Place::add(static_cast<uint16_t>(i + 1), ids[i % ids.size()])
                    .withMatrix(builder::Matrix::rotate(i * 0.37, x, y)));
    }
    builder::ShapeBuilder square;
    // 400 units a side, a square of 20 by 20 pixels.
    square.rectangle(0, 0, 400, 400, square.addFill(builder::FillSpec::solid({200, 30, 30})));
    builder::SpriteBuilder clip;
    clip.place(builder::Place::add(1, m.defineShape(square)));
    clip.showFrame();
    const uint16_t clipId = m.defineSprite(clip);
    // One above the highest depth the shapes use, so the clip is drawn over them and replaces
    // none.
    constexpr uint16_t kClipDepth = kShapes + 1;
    for (int frame = 0; frame < 10; ++frame) {
        // Moves 15 pixels right and 5 down each frame, less than the square's side, so its old and
        // new positions overlap. The tenth frame puts it at pixel (235, 195).
        const auto at = builder::Matrix::translate(2000 + frame * 300, 3000 + frame * 100);
        m.place(frame == 0 ? builder::Place::add(kClipDepth, clipId).withMatrix(at)
                           : builder::Place::change(kClipDepth).withMatrix(at));
        m.showFrame();
    }
    return m.build();
}

// Maps a benchmark's argument to its movie; 0, like any number without a case, gives the stress
// movie.
std::vector<uint8_t> movieFor(int64_t which) {
    switch (which) {
        case 1:
            return textMovie();
        case 2:
            return bitmapMovie();
        case 3:
            return smallClipMovie();
        default:
            return stressMovie();
    }
}

// 20 stage units make a pixel: 10800 * 0.05 = 540.
const swf::Matrix kStageToDevice = swf::Matrix::scaling(0.05, 0.05);

// Times a tick together with a full drawing. Loading and the image stay outside the loop, and the
// path cache outlives the iterations, so later frames can reuse converted paths.
void EngineFrame(benchmark::State& state) {
    auto player = swf::Player::load(movieFor(state.range(0)));
    player->play();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    swfqt::PathCache cache;
    for (auto _ : state) {
        player->tick();
        QPainter painter(&image);
        swfqt::QPainterRenderer renderer(painter, image.rect(),
                                         swfqt::QPainterRenderer::Quality::High, &cache);
        swf::renderFrame(*player, renderer, kStageToDevice);
    }
}
// Argument 0: shapes, 1: text, 2: bitmaps, 3: a small clip over still shapes.
BENCHMARK(EngineFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Each frame drawn only within the area its tick changed, into the image the frames before left,
// as the component paints a window.
void EngineDirtyFrame(benchmark::State& state) {
    auto player = swf::Player::load(movieFor(state.range(0)));
    player->play();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    swfqt::PathCache cache;
    const swf::PixelRect device{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        player->tick();
        // Taken after the tick, whose changes it must cover, and mapped with the same matrix the
        // drawing uses; with another one the redrawn pixels would not be those that changed.
        const auto area =
            swf::RedrawArea::fromStage(player->takeDirtyArea(), kStageToDevice, device);
        QPainter painter(&image);
        swfqt::QPainterRenderer renderer(painter, image.rect(),
                                         swfqt::QPainterRenderer::Quality::High, &cache);
        swf::renderFrame(*player, renderer, kStageToDevice, area);
    }
}
// Compare with EngineFrame at argument 3, which draws the same movie whole.
BENCHMARK(EngineDirtyFrame)->Arg(3)->Unit(benchmark::kMillisecond);

// The shapes movie filling a larger image: argument is the image's height (16:9, or the stage's
// own 540 x 390).
QSize sizeFor(int64_t height) {
    // Multiplying before dividing keeps the width exact: 1080 * 16 / 9 = 1920. The stage's own
    // height is a special case because the formula would give 693 rather than 540.
    return height == kHeight ? QSize(kWidth, kHeight) : QSize(int(height * 16 / 9), int(height));
}

swf::Matrix stageToImage(QSize size) {
    // The smaller ratio makes the whole stage fit. At 1920 x 1080 the ratios are 3.56 and 2.77, so
    // the stage becomes about 1495 pixels wide.
    const double s = std::min(size.width() / double(kWidth), size.height() / double(kHeight));
    swf::Matrix m = swf::Matrix::scaling(0.05 * s, 0.05 * s);
    // Centres the stage in the space left over, in image pixels: about 212 on the left at 1920 x
    // 1080 and none at the top. At 540 x 390 both are 0 and the matrix equals kStageToDevice.
    m.tx = (size.width() - kWidth * s) / 2, m.ty = (size.height() - kHeight * s) / 2;
    return m;
}

void EngineFrameAt(benchmark::State& state) {
    const QSize size = sizeFor(state.range(0));
    const swf::Matrix toImage = stageToImage(size);
    auto player = swf::Player::load(stressMovie());
    player->play();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    swfqt::PathCache cache;
    for (auto _ : state) {
        player->tick();
        QPainter painter(&image);
        swfqt::QPainterRenderer renderer(painter, image.rect(),
                                         swfqt::QPainterRenderer::Quality::High, &cache);
        swf::renderFrame(*player, renderer, toImage);
    }
}
BENCHMARK(EngineFrameAt)->Arg(kHeight)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The same frames drawn from paths, brushes and transforms prepared ahead: the floor the engine
// is measured against.
struct PreparedShape {
    QPainterPath path;
    QBrush brush;
    QTransform transform;
};

// A renderer that paints nothing: it stores each fill in drawing order, already converted to Qt's
// types. The clear is dropped because drawStraight fills the background itself.
class Recorder : public swf::Renderer {
public:
    void clear(swf::Rgba) override {}
    void fillPath(const swf::Path& path, const swf::Matrix& m, const swf::FillStyle& fill,
                  const swf::ColorTransform& cx) override {
        shapes.push_back({cache.get(path), swfqt::brushFor(fill, cx), swfqt::toQTransform(m)});
    }
    swfqt::PathCache cache;
    std::vector<PreparedShape> shapes;
};

// Every frame of `movie` recorded as prepared shapes under `toImage`.
std::vector<std::vector<PreparedShape>> preparedFrames(std::vector<uint8_t> movie,
                                                       const swf::Matrix& toImage) {
    auto player = swf::Player::load(std::move(movie));
    player->play();
    std::vector<std::vector<PreparedShape>> frames;
    // Records before ticking, so the first entry is the state the movie has before any tick. A new
    // recorder for each frame keeps the frames' shapes apart.
    for (int f = 0; f < player->frameCount(); ++f) {
        Recorder r;
        swf::renderFrame(*player, r, toImage);
        frames.push_back(std::move(r.shapes));
        player->tick();
    }
    return frames;
}

// Replays the recorded frames in a circle, one per iteration. There must be at least one, since
// the index is taken modulo their number.
void drawStraight(benchmark::State& state, const std::vector<std::vector<PreparedShape>>& frames,
                  QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    size_t frame = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Comes before the first setTransform: a new painter has the identity transform, so the
        // rectangle covers the whole image.
        painter.fillRect(image.rect(), Qt::white);
        for (const auto& s : frames[frame]) {
            // Replaces the previous shape's transform rather than adding to it.
            painter.setTransform(s.transform);
            painter.fillPath(s.path, s.brush);
        }
        frame = (frame + 1) % frames.size();
    }
}

// The frames are prepared while the arguments are evaluated, before the timed loop starts, so
// neither ticks nor conversions count here, whereas EngineFrame pays for its ticks.
void StraightQPainter(benchmark::State& state) {
    drawStraight(state, preparedFrames(movieFor(state.range(0)), kStageToDevice),
                 QSize(kWidth, kHeight));
}
BENCHMARK(StraightQPainter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void StraightQPainterAt(benchmark::State& state) {
    const QSize size = sizeFor(state.range(0));
    drawStraight(state, preparedFrames(stressMovie(), stageToImage(size)), size);
}
// The same heights as EngineFrameAt, so the results pair up line by line.
BENCHMARK(StraightQPainterAt)->Arg(kHeight)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which chooses its platform when constructed. A platform
    // set by the user is kept; an unset or empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has already taken its own options out of argv, and the benchmark library now takes its
    // own.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
