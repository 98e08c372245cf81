// Pixel probes of fills: solid, gradients and their spread modes, the fill-side rule on shared
// edges and holes, curves, and what quality changes.
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {

using builder::FillSpec;
using builder::Place;
using builder::ShapeBuilder;
using rendertest::at;
using rendertest::near;

constexpr int px = 20;  // twips per pixel

// The movie has one frame with only `s` on it; width and height are stage pixels, while the shape
// is in twips. The loaded player is a temporary that lives until the return expression ends, so
// the image is finished before it goes.
QImage renderShape(const ShapeBuilder& s, rendertest::Quality q = rendertest::Quality::Low,
                   int width = 100, int height = 100) {
    auto m = rendertest::smallMovie(width, height);
    const uint16_t id = m.defineShape(s);
    m.place(Place::add(1, id));
    m.showFrame();
    return rendertest::render(*rendertest::load(m), q);
}

TEST(RenderFill, SolidFillCoversItsShapeAndNothingElse) {
    ShapeBuilder s(1);
    // The rectangle takes x, y, width and height, so it spans 10..40 by 20..60 px: (39, 59) is the
    // last pixel filled, and column 40 and row 60 are the first left white.
    s.rectangle(10 * px, 20 * px, 30 * px, 40 * px, s.addFill(FillSpec::solid({200, 30, 40})));
    const QImage img = renderShape(s);
    EXPECT_EQ(at(img, 10, 20), QColor(200, 30, 40));
    EXPECT_EQ(at(img, 39, 59), QColor(200, 30, 40));
    EXPECT_EQ(at(img, 40, 30), QColor(255, 255, 255));
    EXPECT_EQ(at(img, 20, 60), QColor(255, 255, 255));
    EXPECT_EQ(at(img, 9, 30), QColor(255, 255, 255));
}

TEST(RenderFill, LinearGradientsSpreadPastTheirSquareByMode) {
    // Black to white over x = 0..100 px; the shape reaches x = 200 px.
    struct Case {
        uint8_t spread;
        int grey175;  // expected grey level at x = 175
    };
    // At x = 175 the gradient position is 1.75. Mode 0 holds the last colour, 255; mode 1 runs
    // back to 2 - 1.75 = 0.25, grey 64; mode 2 starts over at 0.75, grey 191. Position 0.5 at x =
    // 50 gives 128 in all three.
    for (const Case c : {Case{0, 255}, Case{1, 64}, Case{2, 191}}) {
        // Without the cast the uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.spread));
        ShapeBuilder s(4);
        auto g =
            FillSpec::linear({{0, {0, 0, 0}}, {255, {255, 255, 255}}}, 0, 0, 100 * px, 10 * px);
        g.spread = c.spread;
        s.rectangle(0, 0, 200 * px, 10 * px, s.addFill(g));
        const QImage img = renderShape(s, rendertest::Quality::Low, 200, 10);
        EXPECT_TRUE(near(at(img, 50, 5), QColor(128, 128, 128), 4)) << at(img, 50, 5);
        EXPECT_TRUE(near(at(img, 175, 5), QColor(c.grey175, c.grey175, c.grey175), 4))
            << at(img, 175, 5);
    }
}

TEST(RenderFill, RadialAndFocalGradientsCentreWhereTheyShould) {
    const std::vector<std::pair<uint8_t, builder::Rgba>> stops = {{0, {255, 0, 0}},
                                                                  {255, {0, 0, 255}}};
    ShapeBuilder radial(3);
    radial.rectangle(0, 0, 100 * px, 100 * px,
                     radial.addFill(FillSpec::radial(stops, 0, 0, 100 * px, 100 * px)));
    QImage img = renderShape(radial);
    // The circle has a radius of 50 px about (50, 50): x = 75 is halfway to blue, and (2, 2), some
    // 67 px out, lies beyond it and takes the last colour.
    EXPECT_TRUE(near(at(img, 50, 50), QColor(255, 0, 0), 8)) << at(img, 50, 50);
    EXPECT_TRUE(near(at(img, 75, 50), QColor(128, 0, 127), 8)) << at(img, 75, 50);
    EXPECT_TRUE(near(at(img, 2, 2), QColor(0, 0, 255), 2)) << at(img, 2, 2);

    ShapeBuilder focal(4);
    auto f = FillSpec::radial(stops, 0, 0, 100 * px, 100 * px);
    f.kind = FillSpec::Kind::Focal;
    f.focalPoint = -0.8;  // 40 px left of the centre
    focal.rectangle(0, 0, 100 * px, 100 * px, focal.addFill(f));
    img = renderShape(focal);
    // The focus is at x = 50 - 0.8 * 50 = 10. From there the right rim is 90 px away, so the
    // centre is 40 / 90 = 0.44 along and its blue is about 113.
    EXPECT_TRUE(near(at(img, 11, 50), QColor(255, 0, 0), 20)) << at(img, 11, 50);
    EXPECT_GT(at(img, 50, 50).blue(), 100) << "the centre is no longer the start colour";
}

TEST(RenderFill, SharedEdgesLeaveNoGapAndHolesShowWhatIsBehind) {
    ShapeBuilder s(3);
    const int red = s.addFill(FillSpec::solid({255, 0, 0}));
    const int blue = s.addFill(FillSpec::solid({0, 0, 255}));
    // Red on the left of x = 50 px, blue on the right, one shared edge drawn once.
    s.setStyles(0, red, 0);
    // The first style fills the left of the direction of travel, the second the right. This
    // outline runs clockwise on screen, so red is second; on the shared edge, drawn downwards, red
    // lies to the right and blue to the left.
    s.moveTo(50 * px, 80 * px);
    s.lineTo(10 * px, 80 * px);
    s.lineTo(10 * px, 10 * px);
    s.lineTo(50 * px, 10 * px);
    s.setStyles(blue, red, 0);
    s.lineTo(50 * px, 80 * px);
    s.setStyles(blue, 0, 0);
    s.lineTo(90 * px, 80 * px);
    s.lineTo(90 * px, 10 * px);
    s.lineTo(50 * px, 10 * px);
    // A hole through the blue half.
    s.setStyles(0, blue, 0);
    // Drawn counter-clockwise, the hole has blue on its right, outside, and no fill on its left,
    // inside. Reversing the direction would need the styles swapped.
    s.moveTo(60 * px, 30 * px);
    s.lineTo(60 * px, 50 * px);
    s.lineTo(80 * px, 50 * px);
    s.lineTo(80 * px, 30 * px);
    s.lineTo(60 * px, 30 * px);
    for (auto q : {rendertest::Quality::Low, rendertest::Quality::High}) {
        const QImage img = renderShape(s, q);
        EXPECT_EQ(at(img, 30, 40), QColor(255, 0, 0));
        EXPECT_EQ(at(img, 49, 40), QColor(255, 0, 0));
        EXPECT_EQ(at(img, 50, 40), QColor(0, 0, 255));
        EXPECT_EQ(at(img, 85, 70), QColor(0, 0, 255));
        EXPECT_EQ(at(img, 70, 40), QColor(255, 255, 255)) << "the hole";
        EXPECT_EQ(at(img, 95, 40), QColor(255, 255, 255));
    }
}

TEST(RenderFill, CurvesBoundTheFill) {
    ShapeBuilder s(3);
    // Centre and radii: the ellipse spans 10..90 by 30..70 px, so (14, 34) is in its box but
    // outside the curve.
    s.ellipse(50 * px, 50 * px, 40 * px, 20 * px, s.addFill(FillSpec::solid({0, 128, 0})));
    const QImage img = renderShape(s);
    EXPECT_EQ(at(img, 50, 50), QColor(0, 128, 0));
    EXPECT_EQ(at(img, 88, 50), QColor(0, 128, 0));
    EXPECT_EQ(at(img, 50, 32), QColor(0, 128, 0));
    EXPECT_EQ(at(img, 14, 34), QColor(255, 255, 255)) << "outside the curve, inside the box";
    EXPECT_EQ(at(img, 50, 25), QColor(255, 255, 255));
}

TEST(RenderFill, HighQualitySmoothsEdgesAndLowQualityDoesNot) {
    ShapeBuilder s(3);
    s.setStyles(0, s.addFill(FillSpec::solid({0, 0, 0})), 0);
    s.moveTo(0, 0);
    s.lineTo(100 * px, 0);
    // In row 10 this edge crosses near x = 72 and moves 2.7 px per row, so smoothing leaves partly
    // covered pixels there. An edge along pixel boundaries would leave none.
    s.lineTo(0, 37 * px);  // a slanted edge
    s.lineTo(0, 0);
    auto distinctGreys = [](const QImage& img) {
        std::set<int> greys;
        for (int x = 0; x < 100; ++x) greys.insert(at(img, x, 10).red());
        return greys.size();
    };
    EXPECT_EQ(distinctGreys(renderShape(s, rendertest::Quality::Low)), 2u);
    EXPECT_GT(distinctGreys(renderShape(s, rendertest::Quality::High)), 2u);
}

}  // namespace
