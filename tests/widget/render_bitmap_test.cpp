// Pixel probes of bitmaps: every stored format, JPEG tables and alpha planes, repeating and
// clipped fills under rotation, smoothing by fill type and quality, and damaged bitmaps that
// must leave the rest of the frame drawn.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "BitmapBuilder.h"
#include "render_test_support.h"

namespace {

using builder::Image;
using builder::LosslessFormat;
using builder::Place;
using rendertest::at;
using rendertest::near;
using Quality = rendertest::Quality;

const QColor kWhite(255, 255, 255);

// 32 x 16 texels: the left half `left`, the right half `right` (straight ARGB).
Image halves(uint32_t left, uint32_t right) {
    Image img(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) img.at(x, y) = x < 16 ? left : right;
    return img;
}

// The bitmap at 2 px per texel with its top-left corner at (10, 10) px.
QImage renderBitmap(builder::MovieBuilder& m, uint16_t bitmap, Quality q = Quality::Low) {
    const uint16_t shape = builder::defineBitmapRect(m, bitmap, {200, 200 + 1280, 200, 200 + 640},
                                                     builder::Matrix::scale(40, 40, 200, 200));
    m.place(Place::add(1, shape));
    m.showFrame();
    return rendertest::render(*rendertest::load(m), q);
}

TEST(RenderBitmap, EveryFormatDecodesToItsColours) {
    using Define = std::function<uint16_t(builder::MovieBuilder&, const Image&)>;
    auto lossless = [](LosslessFormat f, bool alpha) -> Define {
        return [=](builder::MovieBuilder& m, const Image& i) {
            return builder::defineLossless(m, i, f, alpha);
        };
    };
    struct Case {
        const char* name;
        Define define;
        uint32_t left, right;
        QColor leftSeen, rightSeen;
        int tolerance;
    };
    const Case cases[] = {
        {"palette with transparency", lossless(LosslessFormat::Palette8, true), 0xFFFF0000,
         0x00000000, QColor(255, 0, 0), kWhite, 0},
        {"palette", lossless(LosslessFormat::Palette8, false), 0xFF00FF00, 0xFF0000FF,
         QColor(0, 255, 0), QColor(0, 0, 255), 0},
        {"15-bit", lossless(LosslessFormat::Rgb15, false), 0xFFFF0000, 0xFF0000FF,
         QColor(255, 0, 0), QColor(0, 0, 255), 0},
        {"24-bit", lossless(LosslessFormat::Rgb32, false), 0xFF102030, 0xFFC0B0A0,
         QColor(16, 32, 48), QColor(192, 176, 160), 0},
        {"32-bit premultiplied", lossless(LosslessFormat::Rgb32, true), 0x80FF0000, 0xFF0000FF,
         QColor(255, 127, 127), QColor(0, 0, 255), 3},
        {"JPEG with tables",
         [](builder::MovieBuilder& m, const Image& i) {
             return builder::defineBitsWithTables(m, i);
         },
         0xFFFF0000, 0xFF0000FF, QColor(255, 0, 0), QColor(0, 0, 255), 12},
        {"JPEG with stray markers",
         [](builder::MovieBuilder& m, const Image& i) {
             return builder::defineBitsJpeg2(m, i, true);
         },
         0xFF00FF00, 0xFF0000FF, QColor(0, 255, 0), QColor(0, 0, 255), 12},
        {"JPEG with alpha plane",
         [](builder::MovieBuilder& m, const Image& i) { return builder::defineBitsJpeg3(m, i); },
         0xFFFF0000, 0x000000FF, QColor(255, 0, 0), kWhite, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = rendertest::smallMovie();
        const QImage img = renderBitmap(m, c.define(m, halves(c.left, c.right)));
        EXPECT_TRUE(near(at(img, 26, 26), c.leftSeen, c.tolerance)) << at(img, 26, 26);
        EXPECT_TRUE(near(at(img, 58, 26), c.rightSeen, c.tolerance)) << at(img, 58, 26);
        EXPECT_EQ(at(img, 80, 26), kWhite);
        EXPECT_EQ(at(img, 26, 50), kWhite);
    }
}

// A 2 x 2 checker (red, blue / blue, red) at 10 px per texel, turned a quarter turn: texel
// (x, y) lands on x 30 - 10y .. 40 - 10y, y 20 + 10x .. 30 + 10x px.
TEST(RenderBitmap, RepeatingAndClippedFillsUnderRotation) {
    for (uint8_t type : {0x40, 0x41, 0x42, 0x43}) {
        SCOPED_TRACE(int(type));
        auto m = rendertest::smallMovie();
        Image img(2, 2, 0xFFFF0000);
        img.at(1, 0) = img.at(0, 1) = 0xFF0000FF;
        const uint16_t bits = builder::defineLossless(m, img, LosslessFormat::Rgb32, false);
        const builder::Matrix quarter{0, 200, -200, 0, 800, 400};
        m.place(
            Place::add(1, builder::defineBitmapRect(m, bits, {0, 1600, 0, 1600}, quarter, type)));
        m.showFrame();
        const QImage out = rendertest::render(*rendertest::load(m));
        EXPECT_EQ(at(out, 35, 25), QColor(255, 0, 0));  // texel (0, 0)
        EXPECT_EQ(at(out, 35, 35), QColor(0, 0, 255));  // texel (1, 0)
        EXPECT_EQ(at(out, 25, 25), QColor(0, 0, 255));  // texel (0, 1)
        EXPECT_EQ(at(out, 25, 35), QColor(255, 0, 0));  // texel (1, 1)
        const bool repeat = type == 0x40 || type == 0x42;
        // Further out the checker repeats; a clipped fill never shows these tile colours.
        EXPECT_EQ(at(out, 65, 25) == QColor(0, 0, 255), repeat) << at(out, 65, 25);
        EXPECT_EQ(at(out, 35, 45) == QColor(255, 0, 0), repeat) << at(out, 35, 45);
    }
}

// A 2 x 1 bitmap (red, blue) at 10 px per texel in a 60 x 40 px shape: past its right and bottom
// edges a fill that does not repeat draws its edge pixels out, a repeating one starts again.
TEST(RenderBitmap, AClippedFillDrawsItsEdgesOutBeyondTheImage) {
    for (uint8_t type : {0x40, 0x41, 0x42, 0x43}) {
        SCOPED_TRACE(int(type));
        auto m = rendertest::smallMovie();
        Image img(2, 1, 0xFFFF0000);
        img.at(1, 0) = 0xFF0000FF;
        const uint16_t bits = builder::defineLossless(m, img, LosslessFormat::Rgb32, false);
        const builder::Matrix tenPixels{200, 0, 0, 200, 0, 0};
        m.place(
            Place::add(1, builder::defineBitmapRect(m, bits, {0, 1200, 0, 800}, tenPixels, type)));
        m.showFrame();
        const QImage out = rendertest::render(*rendertest::load(m));
        const bool repeat = type == 0x40 || type == 0x42;
        EXPECT_EQ(at(out, 5, 5), QColor(255, 0, 0));
        EXPECT_EQ(at(out, 15, 5), QColor(0, 0, 255));
        EXPECT_EQ(at(out, 25, 5), repeat ? QColor(255, 0, 0) : QColor(0, 0, 255));  // right
        EXPECT_EQ(at(out, 55, 35), QColor(0, 0, 255));  // right and below: blue either way
        EXPECT_EQ(at(out, 5, 35), QColor(255, 0, 0));   // below the red texel
        EXPECT_EQ(at(out, 65, 5), kWhite);              // outside the shape
    }
}

TEST(RenderBitmap, SmoothingFollowsFillTypeAndQuality) {
    struct Case {
        uint8_t type;
        Quality quality;
        bool blended;
    };
    for (const Case c : {Case{0x40, Quality::High, true}, Case{0x42, Quality::High, false},
                         Case{0x40, Quality::Low, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " high " << (c.quality == Quality::High));
        auto m = rendertest::smallMovie();
        Image img(2, 1, 0xFFFF0000);
        img.at(1, 0) = 0xFF0000FF;
        const uint16_t bits = builder::defineLossless(m, img, LosslessFormat::Rgb32, false);
        m.place(Place::add(1, builder::defineBitmapRect(m, bits, {0, 400, 0, 200},
                                                        builder::Matrix::scale(200, 200), c.type)));
        m.showFrame();
        const QImage out = rendertest::render(*rendertest::load(m), c.quality);
        // Pixel 9 is next to the texel boundary at x = 10.
        const QColor p = at(out, 9, 5);
        EXPECT_EQ(p.blue() > 20, c.blended) << p;
        EXPECT_GT(at(out, 5, 5).red(), 200) << at(out, 5, 5);
    }
}

std::vector<uint8_t> zlib(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

TEST(RenderBitmap, DamagedBitmapsLeaveTheRestOfTheFrameDrawn) {
    struct Case {
        const char* name;
        uint16_t code;
        std::vector<uint8_t> bodyAfterId;
        bool partlyDrawn;  // the palette case keeps its good pixels
    };
    std::vector<uint8_t> palette{3, 2, 0, 1, 0, 0};          // 2 x 1, one colour
    const auto paletteData = zlib({255, 0, 0, 0, 5, 0, 0});  // red; indices 0 and 5
    palette.insert(palette.end(), paletteData.begin(), paletteData.end());
    std::vector<uint8_t> huge{5, 0x60, 0xEA, 0x60, 0xEA};  // 60000 x 60000
    const auto hugeData = zlib(std::vector<uint8_t>(64, 0));
    huge.insert(huge.end(), hugeData.begin(), hugeData.end());
    const Case cases[] = {
        {"bad JPEG data", 21, {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 1, 2, 3, 0xFF, 0xD9}, false},
        {"palette index past the table", 20, palette, true},
        {"60000 x 60000", 36, huge, false},
        {"short zlib data", 20, {5, 4, 0, 4, 0, 0x78, 0x9C}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = rendertest::smallMovie();
        const uint16_t bits = m.nextCharacterId();
        std::vector<uint8_t> body{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)};
        body.insert(body.end(), c.bodyAfterId.begin(), c.bodyAfterId.end());
        m.rawTag(c.code, body);
        m.place(Place::add(1, builder::defineBitmapRect(m, bits, {0, 800, 0, 400},
                                                        builder::Matrix::scale(400, 400), 0x41)));
        builder::ShapeBuilder s(1);
        s.rectangle(0, 1000, 2000, 400, s.addFill(builder::FillSpec::solid({0, 160, 0})));
        m.place(Place::add(2, m.defineShape(s)));
        m.showFrame();
        auto player = rendertest::load(m);
        EXPECT_TRUE(player->damage().empty());
        const QImage out = rendertest::render(*player);
        EXPECT_EQ(at(out, 50, 55), QColor(0, 160, 0));
        EXPECT_EQ(at(out, 10, 10) == QColor(255, 0, 0), c.partlyDrawn) << at(out, 10, 10);
        EXPECT_EQ(at(out, 30, 10), kWhite);
    }
}

}  // namespace
