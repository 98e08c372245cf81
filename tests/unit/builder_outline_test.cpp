// Outlines the shape builder draws for its callers, read back with the engine's shape reader:
// every anchor lies on the intended curve, the curves between them stay close to it, and each
// outline is one closed contour inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ShapeBuilder.h"
#include "format/ShapeReader.h"

namespace {

using builder::FillSpec;
using builder::ShapeBuilder;
using Verb = swf::Path::Verb;

// Writes the shape to bytes and parses them with the engine's reader, so the tests judge what a
// player would read and not the builder's own state. The size checks let the test go on, and at(0)
// then throws on an empty list instead of reading past it. Fits shapes with a single fill, as just
// the first fill of the first layer is returned.
swf::Path readFill(const ShapeBuilder& s) {
    const auto body = s.body(1);
    swf::BitReader r(body);
    const swf::Shape shape = swf::readShape(r, s.version());
    EXPECT_EQ(shape.layers.size(), 1u);
    EXPECT_EQ(shape.layers.at(0).fills.size(), 1u);
    return shape.layers.at(0).fills.at(0).path;
}

// Anchors and curve midpoints of a path, with the counts of its verbs.
struct Walk {
    std::vector<swf::Point> anchors, curveMidpoints;
    int moves = 0, lines = 0, quads = 0, closes = 0;
};

// Replays the verbs with a pen. Points are stored apart from the verbs, so i must advance by
// exactly what a verb uses: one point for a move or line, two for a curve, none for a close. Any
// other step would misread the points that follow.
Walk walk(const swf::Path& path) {
    Walk w;
    size_t i = 0;
    swf::Point pen;
    for (Verb v : path.verbs()) {
        switch (v) {
            case Verb::Move:
            case Verb::Line:
                ++(v == Verb::Move ? w.moves : w.lines);
                pen = path.points()[i++];
                w.anchors.push_back(pen);
                break;
            case Verb::Quad: {
                ++w.quads;
                // The control point is stored ahead of the end point. The two initialisers run
                // left to right, so the two increments read them in that order.
                const swf::Point c = path.points()[i++], end = path.points()[i++];
                // The point of a quadratic curve at t = 0.5. The pen must still be at the curve's
                // start here, so it is moved afterwards.
                w.curveMidpoints.push_back({0.25 * pen.x + 0.5 * c.x + 0.25 * end.x,
                                            0.25 * pen.y + 0.5 * c.y + 0.25 * end.y});
                pen = end;
                w.anchors.push_back(pen);
                break;
            }
            case Verb::Close:
                ++w.closes;
                break;
        }
    }
    return w;
}

struct RoundedCase {
    const char* name;
    int x, y, width, height, radius;
    int expectedRadius;  // the radius drawn: capped at half the shorter side
    // Sides with no length left are not drawn. At 1000 by 400 with radius 200, the horizontal
    // sides keep 600 and the vertical ones 0, hence 2 lines.
    int expectedLines;
    int expectedQuads;
};

class RoundedRectangle : public ::testing::TestWithParam<RoundedCase> {};

// Distance from `p` to the rectangle the corner centres span: the radius, for any point on the
// outline of a rounded rectangle.
double distanceToCornerCentres(swf::Point p, const RoundedCase& c) {
    const double r = c.expectedRadius;
    // Zero while p lies between the centres on this axis, otherwise how far it is beyond them. For
    // "regular" the centres span x 300 to 1900 and y 400 to 1000, so the side point (100, 700)
    // gives dx 200 and dy 0, which is the radius.
    const double dx = std::max({c.x + r - p.x, 0.0, p.x - (c.x + c.width - r)});
    const double dy = std::max({c.y + r - p.y, 0.0, p.y - (c.y + c.height - r)});
    return std::hypot(dx, dy);
}

TEST_P(RoundedRectangle, LiesOnItsCornersAndSidesAsOneClosedContour) {
    const RoundedCase& c = GetParam();
    ShapeBuilder s;
    s.roundedRectangle(c.x, c.y, c.width, c.height, c.radius,
                       s.addFill(FillSpec::solid({255, 0, 0})));
    const swf::Path path = readFill(s);
    const Walk w = walk(path);

    EXPECT_EQ(w.moves, 1);
    EXPECT_EQ(w.closes, 1);
    EXPECT_EQ(w.lines, c.expectedLines);
    EXPECT_EQ(w.quads, c.expectedQuads);
    // The last drawn edge must return exactly to the start, so that closing the contour adds no
    // edge of its own.
    EXPECT_EQ(w.anchors.front().x, w.anchors.back().x);
    EXPECT_EQ(w.anchors.front().y, w.anchors.back().y);
    const swf::Bounds b = path.bounds();
    EXPECT_EQ(b.xMin, c.x);
    EXPECT_EQ(b.yMin, c.y);
    EXPECT_EQ(b.xMax, c.x + c.width);
    EXPECT_EQ(b.yMax, c.y + c.height);
    // Rounding both coordinates to whole units moves a point by at most about 0.71, which the
    // tolerance of 1 covers.
    for (const swf::Point& p : w.anchors)
        EXPECT_NEAR(distanceToCornerCentres(p, c), c.expectedRadius, 1.0) << p.x << ',' << p.y;
    // Curves only approximate an arc, so they get 1% of the radius on top: 3 units at radius 200.
    for (const swf::Point& p : w.curveMidpoints)
        EXPECT_NEAR(distanceToCornerCentres(p, c), c.expectedRadius, 0.01 * c.expectedRadius + 1)
            << p.x << ',' << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundedRectangle,
    ::testing::Values(
        RoundedCase{"regular", 100, 200, 2000, 1000, 200, 200, 4, 8},
        RoundedCase{"no radius is a rectangle", 0, 0, 400, 300, 0, 0, 4, 0},
        RoundedCase{"radius past half the height is capped", -500, -500, 1000, 400, 900, 200, 2, 8},
        RoundedCase{"a circle when the radius is half a square", 0, 0, 600, 600, 300, 300, 0, 8}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in these names, so "no radius is a
        // rectangle" becomes "no_radius_is_a_rectangle". The results must stay distinct.
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return n;
    });

struct EllipseCase {
    int cx, cy, rx, ry;
};

class Ellipse : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(Ellipse, AnchorsAndCurvesFollowTheEllipseInsideItsBox) {
    const EllipseCase& c = GetParam();
    ShapeBuilder s;
    s.ellipse(c.cx, c.cy, c.rx, c.ry, s.addFill(FillSpec::solid({0, 0, 255})));
    const swf::Path path = readFill(s);
    const Walk w = walk(path);

    EXPECT_EQ(w.quads, 8);
    EXPECT_EQ(w.closes, 1);
    const swf::Bounds b = path.bounds();
    EXPECT_EQ(b.xMin, c.cx - c.rx);
    EXPECT_EQ(b.xMax, c.cx + c.rx);
    EXPECT_EQ(b.yMin, c.cy - c.ry);
    EXPECT_EQ(b.yMax, c.cy + c.ry);
    // Scaled to the unit circle, every point should sit at distance 1.
    const auto unitRadius = [&](swf::Point p) {
        return std::hypot((p.x - c.cx) / c.rx, (p.y - c.cy) / c.ry);
    };
    // A rounding error of one unit weighs most along the shorter radius: with radii 40 and 900 it
    // is 1/40 = 0.025 of the unit circle.
    const double oneTwip = 1.0 / std::min(c.rx, c.ry);
    for (const swf::Point& p : w.anchors) EXPECT_NEAR(unitRadius(p), 1.0, oneTwip);
    for (const swf::Point& p : w.curveMidpoints) EXPECT_NEAR(unitRadius(p), 1.0, 0.01 + oneTwip);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ellipse,
                         ::testing::Values(EllipseCase{0, 0, 100, 100},
                                           EllipseCase{1000, -400, 2400, 300},
                                           EllipseCase{-50, 70, 40, 900}));

}  // namespace
