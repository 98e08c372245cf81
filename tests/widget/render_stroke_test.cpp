// Pixel probes of strokes: widths, caps and joins.
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {

using builder::LineSpec;
using builder::Place;
using builder::ShapeBuilder;
using rendertest::at;

constexpr int px = 20;
const QColor kWhite(255, 255, 255);
const QColor kInk(0, 0, 0);

// Draws an open line through `points`, given in pixels, with no fill on either side. There must be
// at least one point, as the first is read unchecked; the path closes only if the caller repeats
// it.
QImage renderLine(const LineSpec& line, const std::vector<std::pair<int, int>>& points) {
    ShapeBuilder s(4);
    s.setStyles(0, 0, s.addLine(line));
    s.moveTo(points[0].first * px, points[0].second * px);
    for (size_t i = 1; i < points.size(); ++i)
        s.lineTo(points[i].first * px, points[i].second * px);
    auto m = rendertest::smallMovie();
    m.place(Place::add(1, m.defineShape(s)));
    m.showFrame();
    return rendertest::render(*rendertest::load(m));
}

TEST(RenderStroke, WidthIsMeasuredAcrossTheLine) {
    const QImage img = renderLine(LineSpec::solid(10 * px, {0, 0, 0}), {{20, 50}, {80, 50}});
    // The 10 px are split evenly about y = 50, covering 45..55. The probes stay clear of those two
    // borders.
    EXPECT_EQ(at(img, 50, 50), kInk);
    EXPECT_EQ(at(img, 50, 46), kInk);
    EXPECT_EQ(at(img, 50, 54), kInk);
    EXPECT_EQ(at(img, 50, 43), kWhite);
    EXPECT_EQ(at(img, 50, 57), kWhite);
}

TEST(RenderStroke, CapsEndTheLineByStyle) {
    struct Case {
        const char* name;
        uint8_t cap;
        QColor beyondEnd;     // on the axis, 4 px past the end
        QColor beyondCorner;  // 4 px past the end and 4 px off the axis
    };
    const std::vector<Case> cases = {
        {"round", 0, kInk, kWhite},
        {"none", 1, kWhite, kWhite},
        {"square", 2, kInk, kInk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = renderLine(LineSpec::solid(10 * px, {0, 0, 0}).withCaps(c.cap, c.cap),
                                      {{20, 50}, {70, 50}});
        // The line ends at x = 70 with a half width of 5 px. The centre of (73, 54) is 3.5 px
        // along and 4.5 px across from the end, 5.7 px away: outside a round cap's radius, inside
        // a square cap, which reaches x = 75.
        EXPECT_EQ(at(img, 73, 50), c.beyondEnd);
        EXPECT_EQ(at(img, 73, 54), c.beyondCorner);
        // Ink just before the end shows that white beyond it comes from the cap and not from a
        // missing line.
        EXPECT_EQ(at(img, 68, 50), kInk);
    }
}

TEST(RenderStroke, JoinsShapeTheOuterCorner) {
    struct Case {
        const char* name;
        uint8_t join;
        QColor miterTip;  // near the sharp outer corner
    };
    const std::vector<Case> cases = {
        {"round", 0, kWhite},
        {"bevel", 1, kWhite},
        {"miter", 2, kInk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A right angle at (70, 30): the outer corner of a 10 px line reaches (75, 25).
        const QImage img =
            renderLine(LineSpec::solid(10 * px, {0, 0, 0}).withCaps(1, 1).withJoin(c.join, 4),
                       {{20, 30}, {70, 30}, {70, 80}});
        // This pixel's centre is about 6.4 px from the corner point (70, 30), past the 5 px radius
        // of a round join and past the bevel's cut from (70, 25) to (75, 30). Only the miter fills
        // it.
        EXPECT_EQ(at(img, 74, 25), c.miterTip);
        EXPECT_EQ(at(img, 70, 30), kInk);
    }
}

TEST(RenderStroke, AGradientStrokeTakesItsColourFromTheFill) {
    auto line = LineSpec::filled(
        10 * px,
        builder::FillSpec::linear({{0, {255, 0, 0}}, {255, {0, 0, 255}}}, 0, 0, 100 * px, 0));
    const QImage img = renderLine(line, {{5, 50}, {95, 50}});
    // The gradient runs over 0..100 px, so about a tenth of the way along red is still near 228,
    // and at x = 90 blue is near 231.
    EXPECT_GT(at(img, 10, 50).red(), 200);
    EXPECT_GT(at(img, 90, 50).blue(), 200);
}

}  // namespace
