// Shape records to paths: the fill-side rule, shared edges, holes, style changes, curves, styles.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "format/ShapeReader.h"

namespace {

using builder::FillSpec;
using builder::LineSpec;
using builder::ShapeBuilder;

// The body stays in a named local so that its bytes outlive every read through r. Passing on the
// builder's version makes ShapeBuilder(n) pick the record format for both the writing and the
// reading side.
swf::Shape readBuilt(const ShapeBuilder& s) {
    const auto body = s.body(1);
    swf::BitReader r(body);
    return swf::readShape(r, s.version());
}

// Using at() means a missing layer or fill throws and fails the test, where plain indexing would
// read out of bounds.
std::string fillDump(const swf::Shape& shape, size_t layer, size_t fill) {
    return shape.layers.at(layer).fills.at(fill).path.dump();
}

// The rectangle takes x, y, width and height and runs clockwise on screen (y grows downwards),
// which puts the inside on the right of every edge. The edges therefore keep their drawn order,
// and the path returns to its start with a real line before the Z.
TEST(ShapePaths, ARectangleWithItsFillOnTheRightIsOneClosedContour) {
    ShapeBuilder s;
    s.rectangle(0, 0, 100, 50, s.addFill(FillSpec::solid({255, 0, 0})));
    const auto shape = readBuilt(s);
    ASSERT_EQ(shape.layers.size(), 1u);
    EXPECT_EQ(fillDump(shape, 0, 0), "M 0 0\nL 100 0\nL 100 50\nL 0 50\nL 0 0\nZ\n");
}

// The arguments of setStyles are left fill, right fill and line, with 0 for none. Each edge with
// the fill on its left is reversed: the first one, (0,0) to (0,50), becomes (0,50) to (0,0), which
// is why the contour starts at 0 50. The other reversed edges are then joined where their ends
// meet.
TEST(ShapePaths, AFillOnTheLeftIsWalkedBackwards) {
    ShapeBuilder s;
    const int red = s.addFill(FillSpec::solid({255, 0, 0}));
    s.setStyles(red, 0, 0);
    s.moveTo(0, 0);
    s.lineTo(0, 50);
    s.lineTo(100, 50);
    s.lineTo(100, 0);
    s.lineTo(0, 0);
    EXPECT_EQ(fillDump(readBuilt(s), 0, 0), "M 0 50\nL 0 0\nL 100 0\nL 100 50\nL 0 50\nZ\n");
}

TEST(ShapePaths, TwoFillsSharingAnEdgeEachGetAClosedContour) {
    // Left square red, right square blue. The middle edge, drawn downwards at x = 100, has blue
    // on its left (east, seen heading down the screen) and red on its right.
    ShapeBuilder s;
    const int red = s.addFill(FillSpec::solid({255, 0, 0}));
    const int blue = s.addFill(FillSpec::solid({0, 0, 255}));
    s.setStyles(0, red, 0);
    s.moveTo(100, 100);
    s.lineTo(0, 100);
    s.lineTo(0, 0);
    s.lineTo(100, 0);
    // No moveTo follows, so the pen carries on from (100,0) and this one edge is recorded for both
    // fills. It closes red's contour and opens blue's.
    s.setStyles(blue, red, 0);
    s.lineTo(100, 100);
    s.setStyles(blue, 0, 0);  // the rest of the blue square runs counter-clockwise
    s.lineTo(200, 100);
    s.lineTo(200, 0);
    s.lineTo(100, 0);
    const auto shape = readBuilt(s);
    ASSERT_EQ(shape.layers[0].fills.size(), 2u);
    EXPECT_EQ(fillDump(shape, 0, 0), "M 100 100\nL 0 100\nL 0 0\nL 100 0\nL 100 100\nZ\n");
    // Blue gets the shared edge reversed, then its own edges reversed, chained end to end.
    EXPECT_EQ(fillDump(shape, 0, 1), "M 100 100\nL 100 0\nL 200 0\nL 200 100\nL 100 100\nZ\n");
}

TEST(ShapePaths, AHoleIsASecondContourOfTheSameFill) {
    ShapeBuilder s;
    const int red = s.addFill(FillSpec::solid({255, 0, 0}));
    s.rectangle(0, 0, 300, 300, red);
    // The hole runs the other way, so the red region is on its right too.
    s.moveTo(100, 100);
    // The rectangle's styles are still in force, because only the pen moved and setStyles was not
    // called again. Going down from (100,100) has west on its right, which is outside the hole and
    // so red.
    s.lineTo(100, 200);
    s.lineTo(200, 200);
    s.lineTo(200, 100);
    s.lineTo(100, 100);
    const auto shape = readBuilt(s);
    EXPECT_EQ(fillDump(shape, 0, 0),
              "M 0 0\nL 300 0\nL 300 300\nL 0 300\nL 0 0\nZ\n"
              "M 100 100\nL 100 200\nL 200 200\nL 200 100\nL 100 100\nZ\n");
    // With even-odd, a point in the hole such as (150,150) has two edges to its right, at x = 200
    // and x = 300, and so is left unpainted whichever way the contours run.
    EXPECT_EQ(shape.layers[0].fills[0].path.fillRule, swf::FillRule::EvenOdd);
}

// Only the line style changes here, so red's four edges still join into one closed contour. The
// stroke gets just the two edges drawn while the line was set, and stays open with no Z.
TEST(ShapePaths, AStyleChangeInTheMiddleOfAContourSplitsItByFill) {
    ShapeBuilder s;
    const int red = s.addFill(FillSpec::solid({255, 0, 0}));
    const int line = s.addLine(LineSpec::solid(40, {0, 0, 0}));
    s.setStyles(0, red, 0);
    s.moveTo(0, 0);
    s.lineTo(100, 0);
    s.setStyles(0, red, line);  // the outline starts half way round
    s.lineTo(100, 100);
    s.lineTo(0, 100);
    s.setStyles(0, red, 0);
    s.lineTo(0, 0);
    const auto shape = readBuilt(s);
    EXPECT_EQ(fillDump(shape, 0, 0), "M 0 0\nL 100 0\nL 100 100\nL 0 100\nL 0 0\nZ\n");
    ASSERT_EQ(shape.layers[0].strokes.size(), 1u);
    EXPECT_EQ(shape.layers[0].strokes[0].path.dump(), "M 100 0\nL 100 100\nL 0 100\n");
}

// A curve becomes one Q with the control point first and the end point second, both absolute. The
// control point may lie outside the shape's corners, here at y = -50.
TEST(ShapePaths, CurvesKeepTheirControlPoints) {
    ShapeBuilder s;
    s.setStyles(0, s.addFill(FillSpec::solid({0, 255, 0})), 0);
    s.moveTo(0, 0);
    s.curveTo(50, -50, 100, 0);
    s.lineTo(0, 0);
    EXPECT_EQ(fillDump(readBuilt(s), 0, 0), "M 0 0\nQ 50 -50 100 0\nL 0 0\nZ\n");
}

TEST(ShapePaths, NewStylesStartALayerPaintedAboveTheFirst) {
    ShapeBuilder s(2);
    s.rectangle(0, 0, 100, 100, s.addFill(FillSpec::solid({255, 0, 0})));
    // Style numbers start again after this call, so the blue fill added next is fills[0] of the
    // second layer and not fills[1] of the first.
    s.newStyles();
    s.rectangle(50, 50, 100, 100, s.addFill(FillSpec::solid({0, 0, 255})));
    const auto shape = readBuilt(s);
    ASSERT_EQ(shape.layers.size(), 2u);
    // The colour was given without alpha and reads back as opaque, 255.
    EXPECT_EQ(shape.layers[1].fills[0].style.color, (swf::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(fillDump(shape, 1, 0), "M 50 50\nL 150 50\nL 150 150\nL 50 150\nL 50 50\nZ\n");
}

TEST(ShapeStyles, ReadsGradientsWithSpreadInterpolationAndFocalPoint) {
    ShapeBuilder s(4);
    auto focal = FillSpec::radial({{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}}, 0, 0, 100, 100);
    // The radial helper supplies the stops and the matrix for the 100-twip box, and the lines
    // below turn the result into a focal gradient.
    focal.kind = FillSpec::Kind::Focal;
    focal.spread = 1;
    focal.interpolation = 1;
    focal.focalPoint = -0.5;
    s.rectangle(0, 0, 100, 100, s.addFill(focal));
    // Plain auto copies the style. The shape is a temporary that is gone after this statement, so
    // a reference into its layers would dangle.
    const auto f = readBuilt(s).layers[0].fills[0].style;
    EXPECT_EQ(f.kind, swf::FillStyle::Kind::Focal);
    EXPECT_EQ(f.gradient.spread, swf::SpreadMode::Reflect);
    EXPECT_EQ(f.gradient.interpolation, swf::Interpolation::LinearRgb);
    EXPECT_DOUBLE_EQ(f.gradient.focalPoint, -0.5);
    ASSERT_EQ(f.gradient.stops.size(), 2u);
    EXPECT_EQ(f.gradient.stops[1].color, (swf::Rgba{0, 0, 255, 128}));
    // Stop positions are stored as 0 to 255 and read as 0 to 1, so 255 gives exactly 1.0.
    EXPECT_DOUBLE_EQ(f.gradient.stops[1].ratio, 1.0);
    // The gradient square maps onto the 100-twip box.
    EXPECT_NEAR(f.matrix.apply(swf::Point{16384, 16384}).x, 100, 0.01);
}

TEST(ShapeStyles, ReadsShape4LineStyles) {
    struct Case {
        LineSpec spec;
        swf::CapStyle start, end;
        swf::JoinStyle join;
        double miter;
    };
    // Cap 1 is None and 2 is Square, start before end; join 1 is Bevel and 2 is Miter. The second
    // case sets no caps and gets Round for both. The first gives no miter limit, and 3 is what the
    // reader then reports.
    const std::vector<Case> cases = {
        {LineSpec::solid(40, {}).withCaps(1, 2).withJoin(1), swf::CapStyle::None,
         swf::CapStyle::Square, swf::JoinStyle::Bevel, 3},
        {LineSpec::solid(40, {}).withJoin(2, 2.5), swf::CapStyle::Round, swf::CapStyle::Round,
         swf::JoinStyle::Miter, 2.5},
    };
    for (const auto& c : cases) {
        // A new builder for each case keeps the line under test at strokes[0]. Fill 0 leaves the
        // rectangle with an outline only.
        ShapeBuilder s(4);
        s.rectangle(0, 0, 100, 100, 0, s.addLine(c.spec));
        const auto l = readBuilt(s).layers[0].strokes[0].style;
        EXPECT_EQ(l.startCap, c.start);
        EXPECT_EQ(l.endCap, c.end);
        EXPECT_EQ(l.join, c.join);
        EXPECT_DOUBLE_EQ(l.miterLimit, c.miter);
    }
    ShapeBuilder s(4);
    auto filled = LineSpec::filled(
        60, FillSpec::linear({{0, {0, 0, 0}}, {255, {255, 255, 255}}}, 0, 0, 100, 0));
    // One call switches off scaling in both directions, which the reader reports as two separate
    // flags.
    filled.withoutScaling();
    s.rectangle(0, 0, 100, 100, 0, s.addLine(filled));
    const auto l = readBuilt(s).layers[0].strokes[0].style;
    ASSERT_NE(l.fill, nullptr);
    EXPECT_EQ(l.fill->kind, swf::FillStyle::Kind::Linear);
    EXPECT_TRUE(l.noHScale && l.noVScale);
}

// The outline ends where it began, so it gets a Z and the corner at (0,0) is drawn as a join
// instead of two caps. An outline that ends elsewhere gets none, as in the style change test
// above.
TEST(ShapeStyles, AClosedOutlineIsClosedForItsJoins) {
    ShapeBuilder s;
    s.rectangle(0, 0, 100, 100, 0, s.addLine(LineSpec::solid(20, {0, 0, 0})));
    EXPECT_EQ(readBuilt(s).layers[0].strokes[0].path.dump(),
              "M 0 0\nL 100 0\nL 100 100\nL 0 100\nL 0 0\nZ\n");
}

}  // namespace
