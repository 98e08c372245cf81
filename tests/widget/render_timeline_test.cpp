// Pixel probes over time and through the display list: masks, nested colour transforms, sprite
// animation, looping and stopping.
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {

using builder::ColorTransform;
using builder::FillSpec;
using builder::Matrix;
using builder::Place;
using builder::ShapeBuilder;
using builder::SpriteBuilder;
using rendertest::at;
using rendertest::near;

// SWF coordinates are twips, 20 to a pixel. Shapes and Matrix::translate both take them, so every
// pixel figure here is multiplied by px before it reaches the builder.
constexpr int px = 20;
const QColor kWhite(255, 255, 255);

// Takes pixels and returns the id of the new shape. Defining it shows nothing: the id must still
// be placed, directly or inside a sprite.
uint16_t box(builder::MovieBuilder& m, builder::Rgba color, int x, int y, int w, int h) {
    ShapeBuilder s(3);
    s.rectangle(x * px, y * px, w * px, h * px, s.addFill(FillSpec::solid(color)));
    return m.defineShape(s);
}

TEST(RenderTimeline, AMaskClipsTheDepthsUpToItsClipDepthOnly) {
    auto m = rendertest::smallMovie();
    const uint16_t leftHalf = box(m, {0, 255, 0}, 0, 0, 50, 100);
    const uint16_t red = box(m, {255, 0, 0}, 0, 0, 100, 50);
    const uint16_t blue = box(m, {0, 0, 255}, 0, 50, 100, 50);
    // The mask covers x 0 to 50 over the full height. Its clip range takes in red at depth 2 but
    // not blue at depth 3, so the probe at (75, 75) would turn white if clipping ran one depth too
    // far.
    m.place(Place::add(1, leftHalf).maskingUpTo(2));
    m.place(Place::add(2, red));
    m.place(Place::add(3, blue));
    m.showFrame();
    for (auto q : {rendertest::Quality::Low, rendertest::Quality::High}) {
        const QImage img = rendertest::render(*rendertest::load(m), q);
        EXPECT_EQ(at(img, 25, 25), QColor(255, 0, 0)) << "inside the mask";
        EXPECT_EQ(at(img, 75, 25), kWhite) << "masked away; the mask itself is not drawn";
        EXPECT_EQ(at(img, 75, 75), QColor(0, 0, 255)) << "above the clip depth";
    }
}

TEST(RenderTimeline, ASpriteMaskClipsWithAllItsShapes) {
    auto m = rendertest::smallMovie();
    SpriteBuilder maskShapes;
    // Two bars, x 0 to 20 and x 80 to 100, leave a gap between them. A mask built from only one of
    // the sprite's shapes would lose the red at x 10 or at x 90.
    maskShapes.place(Place::add(1, box(m, {0, 0, 0}, 0, 0, 20, 100)));
    maskShapes.place(Place::add(2, box(m, {0, 0, 0}, 80, 0, 20, 100)));
    maskShapes.showFrame();
    const uint16_t maskClip = m.defineSprite(maskShapes);
    const uint16_t red = box(m, {255, 0, 0}, 0, 0, 100, 100);
    m.place(Place::add(1, maskClip).maskingUpTo(5));
    m.place(Place::add(2, red));
    m.showFrame();
    const QImage img = rendertest::render(*rendertest::load(m));
    EXPECT_EQ(at(img, 10, 50), QColor(255, 0, 0));
    EXPECT_EQ(at(img, 90, 50), QColor(255, 0, 0));
    EXPECT_EQ(at(img, 50, 50), kWhite);
}

TEST(RenderTimeline, ColourTransformsMultiplyAndAddThroughNesting) {
    auto m = rendertest::smallMovie();
    const uint16_t grey = box(m, {100, 100, 100}, 0, 0, 100, 100);
    ColorTransform inner;  // red x2, green +50
    // Factors are in 256ths, so 512 doubles and 128 halves; the add terms are plain colour steps.
    inner.rMul = 512;
    inner.gAdd = 50;
    ColorTransform outer;  // everything x0.5, blue +100
    outer.rMul = outer.gMul = outer.bMul = 128;
    outer.bAdd = 100;
    SpriteBuilder s;
    s.place(Place::add(1, grey).withColor(inner));
    s.showFrame();
    // The inner transform has to run before the outer one, and only green shows the order: (100 +
    // 50) / 2 = 75, while the reverse would give 100 / 2 + 50 = 100. Red and blue come out the
    // same either way.
    m.place(Place::add(1, m.defineSprite(s)).withColor(outer));
    m.showFrame();
    const QImage img = rendertest::render(*rendertest::load(m));
    // red 100*2 = 200 -> 100; green 100+50 = 150 -> 75; blue 100 -> 50 + 100 = 150.
    EXPECT_TRUE(near(at(img, 50, 50), QColor(100, 75, 150), 1)) << at(img, 50, 50);
}

TEST(RenderTimeline, AlphaMultiplyBlendsWithTheBackground) {
    auto m = rendertest::smallMovie();
    ColorTransform half;
    // 128 of 256 is half opacity. Black over white then gives about 127.5, and the tolerance of 2
    // accepts either rounding.
    half.aMul = 128;
    m.place(Place::add(1, box(m, {0, 0, 0}, 0, 0, 100, 100)).withColor(half));
    m.showFrame();
    const QImage img = rendertest::render(*rendertest::load(m));
    EXPECT_TRUE(near(at(img, 50, 50), QColor(127, 127, 127), 2)) << at(img, 50, 50);
}

// A sprite moving a red box right by 20 px a frame over three frames, in a one-frame movie.
std::unique_ptr<swf::Player> slidingBox() {
    auto m = rendertest::smallMovie();
    const uint16_t red = box(m, {255, 0, 0}, 0, 0, 20, 20);
    SpriteBuilder slide;
    slide.place(Place::add(1, red));
    slide.showFrame();
    // A change keeps the character at depth 1 and sets its matrix afresh. The offset counts from
    // the origin, not from the previous frame, which is why the third frame says 40 and not 20
    // again.
    slide.place(Place::change(1).withMatrix(Matrix::translate(20 * px, 0)));
    slide.showFrame();
    slide.place(Place::change(1).withMatrix(Matrix::translate(40 * px, 0)));
    slide.showFrame();
    m.place(Place::add(1, m.defineSprite(slide)).named("slider"));
    m.showFrame();
    return rendertest::load(m);
}

// Returns the left edge of the first 20-pixel cell whose centre, at y 10, is exactly red, or -1 if
// there is none. It only works for a box that sits on that grid.
int boxColumn(const QImage& img) {
    for (int x = 0; x < img.width(); x += 20)
        if (at(img, x + 10, 10) == QColor(255, 0, 0)) return x;
    return -1;
}

TEST(RenderTimeline, SpritesAnimateAndLoop) {
    auto p = slidingBox();
    p->play();
    std::vector<int> columns;
    for (int i = 0; i < 5; ++i) {
        // Rendering comes before the tick, so the first entry is frame 1. Five rounds over three
        // frames pass the wrap once, and the tick that wraps must return true as well.
        columns.push_back(boxColumn(rendertest::render(*p)));
        EXPECT_TRUE(p->tick());
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 20, 40, 0, 20}));
}

TEST(RenderTimeline, StoppingFreezesTheFrame) {
    auto p = slidingBox();
    p->play();
    p->tick();
    p->stop();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->tick());
    EXPECT_EQ(boxColumn(rendertest::render(*p)), 20);
    // Playing again carries on from frame 2, so one tick brings the box to 40. A restart from
    // frame 1 would leave it at 20.
    p->play();
    EXPECT_TRUE(p->tick());
    EXPECT_EQ(boxColumn(rendertest::render(*p)), 40);
}

TEST(RenderTimeline, TheMainTimelineStopsAtItsEndWithoutLoop) {
    auto m = rendertest::smallMovie();
    const uint16_t red = box(m, {255, 0, 0}, 0, 0, 20, 20);
    m.place(Place::add(1, red));
    m.showFrame();
    m.place(Place::change(1).withMatrix(Matrix::translate(20 * px, 0)));
    m.showFrame();
    auto p = rendertest::load(m);
    p->setLoop(false);
    p->play();
    // The first tick reaches frame 2 and the other three must stay there. With looping on, four
    // ticks over two frames would end on frame 1, with the box at 0.
    for (int i = 0; i < 4; ++i) p->tick();
    EXPECT_EQ(boxColumn(rendertest::render(*p)), 20);
    p->setLoop(true);
    p->play();
    // From the last frame this tick wraps to frame 1. If play() itself rewound, the tick would
    // land on frame 2 and the box would be at 20.
    p->tick();
    EXPECT_EQ(boxColumn(rendertest::render(*p)), 0);
}

}  // namespace
