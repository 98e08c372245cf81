// Pixel probes of blend modes: a known source colour over a known backdrop, one row per mode,
// placed directly and inside a sprite; cache-as-bitmap draws as it would without.
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {

using builder::FillSpec;
using builder::Place;
using builder::ShapeBuilder;
using rendertest::at;
using rendertest::near;

// Backdrop (100, 150, 200) over the whole stage; source (200, 100, 50) over the left half.
struct Case {
    uint8_t mode;
    const char* name;
    QColor expected;
};

const Case kCases[] = {
    {1, "normal", QColor(200, 100, 50)},     {2, "layer", QColor(200, 100, 50)},
    {3, "multiply", QColor(78, 59, 39)},     {4, "screen", QColor(222, 191, 211)},
    {5, "lighten", QColor(200, 150, 200)},   {6, "darken", QColor(100, 100, 50)},
    {7, "difference", QColor(100, 50, 150)}, {8, "add", QColor(255, 250, 250)},
    {9, "subtract", QColor(0, 50, 150)},     {10, "invert", QColor(155, 105, 55)},
    {11, "alpha", QColor(100, 150, 200)},    {12, "erase", QColor(0, 0, 0, 0)},
    {13, "overlay", QColor(157, 127, 167)},  {14, "hardlight", QColor(188, 118, 78)},
};

// A small movie with the backdrop (100, 150, 200) over the whole stage at depth 1.
builder::MovieBuilder movieWithBackdrop() {
    auto m = rendertest::smallMovie();
    ShapeBuilder back(3);
    back.rectangle(0, 0, 2000, 2000, back.addFill(FillSpec::solid({100, 150, 200})));
    m.place(Place::add(1, m.defineShape(back)));
    return m;
}

QImage renderBlend(uint8_t mode, bool inSprite) {
    auto m = movieWithBackdrop();
    ShapeBuilder src(3);
    src.rectangle(0, 0, 1000, 2000, src.addFill(FillSpec::solid({200, 100, 50})));
    uint16_t id = m.defineShape(src);
    if (inSprite) {
        builder::SpriteBuilder sprite;
        sprite.place(Place::add(1, id));
        sprite.showFrame();
        id = m.defineSprite(sprite);
    }
    m.place(Place::add(2, id).withBlend(mode));
    m.showFrame();
    return rendertest::render(*rendertest::load(m));
}

TEST(RenderBlend, EachModeAgainstAKnownBackdrop) {
    for (bool inSprite : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << (inSprite ? " in a sprite" : ""));
            const QImage img = renderBlend(c.mode, inSprite);
            EXPECT_TRUE(near(at(img, 25, 50), c.expected, 3)) << at(img, 25, 50);
            EXPECT_EQ(at(img, 75, 50), QColor(100, 150, 200));  // backdrop alone
        }
    }
}

// Backdrop (100, 150, 200) over the stage; a sprite under `spriteMode` holding (200, 100, 50)
// over its left half and, over the top-left quarter, (50, 100, 200) under `innerMode`.
QImage renderGroup(uint8_t spriteMode, uint8_t innerMode) {
    auto m = movieWithBackdrop();
    ShapeBuilder lower(3);
    lower.rectangle(0, 0, 1000, 2000, lower.addFill(FillSpec::solid({200, 100, 50})));
    ShapeBuilder upper(3);
    upper.rectangle(0, 0, 1000, 1000, upper.addFill(FillSpec::solid({50, 100, 200})));
    builder::SpriteBuilder sprite;
    sprite.place(Place::add(1, m.defineShape(lower)));
    sprite.place(Place::add(2, m.defineShape(upper)).withBlend(innerMode));
    sprite.showFrame();
    m.place(Place::add(2, m.defineSprite(sprite)).withBlend(spriteMode));
    m.showFrame();
    return rendertest::render(*rendertest::load(m));
}

TEST(RenderBlend, ABlendedClipBlendsAsOneGroup) {
    struct GroupCase {
        const char* name;
        uint8_t spriteMode, innerMode;
        QColor overlap, lowerOnly;
    };
    const GroupCase cases[] = {
        // The group shows the upper shape where they overlap; that alone multiplies the backdrop.
        {"multiply", 3, 1, QColor(20, 59, 157), QColor(78, 59, 39)},
        {"subtract", 9, 1, QColor(50, 50, 0), QColor(0, 50, 150)},
        // Erase inside a layer cuts into the layer only: the backdrop shows through the cut.
        {"erase in a layer", 2, 12, QColor(100, 150, 200), QColor(200, 100, 50)},
        // Alpha inside a layer keeps the layer only where the shape is: the rest shows through.
        {"alpha in a layer", 2, 11, QColor(200, 100, 50), QColor(100, 150, 200)},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = renderGroup(c.spriteMode, c.innerMode);
        EXPECT_TRUE(near(at(img, 25, 25), c.overlap, 3)) << at(img, 25, 25);
        EXPECT_TRUE(near(at(img, 25, 75), c.lowerOnly, 3)) << at(img, 25, 75);
        EXPECT_EQ(at(img, 75, 50), QColor(100, 150, 200));  // backdrop alone
    }
}

TEST(RenderBlend, CacheAsBitmapDrawsTheSame) {
    auto m = rendertest::smallMovie();
    ShapeBuilder s(3);
    s.rectangle(200, 200, 1000, 1000, s.addFill(FillSpec::solid({10, 200, 30})));
    const uint16_t id = m.defineShape(s);
    // PlaceObject3 with only the cache-as-bitmap flag and value.
    m.rawTag(70, {0x06, 0x04, 1, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 1});
    m.showFrame();
    const QImage img = rendertest::render(*rendertest::load(m));
    EXPECT_EQ(at(img, 30, 30), QColor(10, 200, 30));
    EXPECT_EQ(at(img, 70, 70), QColor(255, 255, 255));
}

}  // namespace
