// The drawing scripts make, as the shape the renderer and hit tests get: fills closed back to
// where they began, strokes in their own style, layers in drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "stage/Drawing.h"

namespace {

using swf::Drawing;
using swf::Point;

// Runs the drawing calls a script would make and checks the shape a Drawing then holds. The table
// test gives every case its own Drawing and compares the text dump() makes of the layers with an
// expected string; the other tests read bounds and path ids directly. The style helpers tell
// styles apart by one number, red for fills and width for strokes, and dump() prints that number
// in front of the path.
swf::FillStyle solid(uint8_t red) {
    swf::FillStyle f;
    f.color = {red, 0, 0, 255};
    return f;
}

swf::LineStyle line(double width) {
    swf::LineStyle s;
    s.width = width;
    return s;
}

// "fill:" and "stroke:" lines per layer, each path as its dump on one line.
std::string dump(const Drawing& d) {
    // A drawing without layers gives an empty string, which is what the clear case expects.
    std::string out;
    for (const auto& layer : d.shape().layers) {
        out += "[";
        for (const auto& f : layer.fills) {
            std::string p = f.path.dump();
            std::replace(p.begin(), p.end(), '\n', ',');
            out += "fill " + std::to_string(f.style.color.r) + ": " + p + ";";
        }
        for (const auto& s : layer.strokes) {
            std::string p = s.path.dump();
            std::replace(p.begin(), p.end(), '\n', ',');
            out += "stroke " + std::to_string(int(s.style.width)) + ": " + p + ";";
        }
        out += "]";
    }
    return out;
}

TEST(Drawing, BuildsLayersOfFillsAndStrokesInDrawingOrder) {
    struct Case {
        const char* name;
        std::function<void(Drawing&)> draw;
        std::string expected;
    };
    const Case cases[] = {
        {"an open fill is closed",
         [](Drawing& d) {
             // No endFill follows, so the path gets a bare Z, without the L 0 0 that the ended
             // fills below carry.
             d.beginFill(solid(1));
             d.lineTo({20, 0});
             d.lineTo({20, 20});
         },
         "[fill 1: M 0 0,L 20 0,L 20 20,Z,;]"},
        {"endFill strokes the closing edge too",
         [](Drawing& d) {
             d.lineStyle(line(40));
             d.beginFill(solid(2));
             d.lineTo({20, 0});
             d.lineTo({0, 20});
             d.endFill();
         },
         "[fill 2: M 0 0,L 20 0,L 0 20,L 0 0,Z,;stroke 40: M 0 0,L 20 0,L 0 20,L 0 0,;]"},
        {"moveTo starts a new contour of the same fill",
         [](Drawing& d) {
             d.beginFill(solid(3));
             d.lineTo({20, 0});
             d.lineTo({0, 20});
             // The jump first closes the open contour with L 0 0; both contours stay in one path,
             // with a single Z at its end.
             d.moveTo({100, 100});
             d.curveTo({120, 100}, {120, 120});
             d.endFill();
         },
         "[fill 3: M 0 0,L 20 0,L 0 20,L 0 0,M 100 100,Q 120 100 120 120,L 100 100,Z,;]"},
        {"a new line style starts a new stroke; none stops stroking",
         [](Drawing& d) {
             d.lineStyle(line(20));
             d.lineTo({20, 0});
             // The pen keeps its place across a style change, so the new stroke begins at 20 0.
             d.lineStyle(line(60));
             d.lineTo({20, 20});
             d.lineStyle(std::nullopt);
             d.lineTo({0, 0});
         },
         "[stroke 20: M 0 0,L 20 0,;stroke 60: M 20 0,L 20 20,;]"},
        {"each fill paints over what came before",
         [](Drawing& d) {
             d.beginFill(solid(4));
             d.lineTo({20, 0});
             d.lineTo({0, 20});
             // Starting a fill ends the open one and opens a new layer. The pen is then back at 0
             // 0, not 0 20, so fill 5 begins with M 0 0.
             d.beginFill(solid(5));
             d.lineTo({40, 0});
             d.lineTo({40, 40});
             d.endFill();
         },
         "[fill 4: M 0 0,L 20 0,L 0 20,L 0 0,Z,;][fill 5: M 0 0,L 40 0,L 40 40,L 0 0,Z,;]"},
        {"clear forgets the drawing and the styles",
         [](Drawing& d) {
             d.lineStyle(line(20));
             d.beginFill(solid(6));
             d.lineTo({20, 0});
             d.clear();
             d.lineTo({40, 0});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        c.draw(d);
        EXPECT_EQ(dump(d), c.expected);
    }
}

TEST(Drawing, BoundsCountTheStrokeWidthAndTheCurvesRealExtent) {
    Drawing d;
    d.lineStyle(line(40));
    d.moveTo({0, 0});
    d.curveTo({100, 0}, {100, 100});
    d.curveTo({0, 200}, {0, 0});  // reaches y 133.3 on its way back, not its control point's 200
    const swf::Bounds rect = d.rect();
    EXPECT_DOUBLE_EQ(rect.xMin, 0);
    EXPECT_DOUBLE_EQ(rect.xMax, 100);
    // The second curve's y is 100 + 200t - 300t², highest at t = 1/3: 100 + 66.7 - 33.3 = 133.3.
    EXPECT_NEAR(rect.yMax, 400.0 / 3, 1e-9);
    const swf::Bounds b = d.bounds();
    // Half the width of 40 is added on each side: 100 + 20 on the right, 0 - 20 at the top.
    EXPECT_DOUBLE_EQ(b.xMax, 120);
    EXPECT_DOUBLE_EQ(b.yMin, -20);
}

TEST(Drawing, EveryChangeGivesTheShapeNewPathsForRendererCaches) {
    Drawing d;
    d.beginFill(solid(1));
    d.lineTo({20, 0});
    d.lineTo({0, 20});
    const uint64_t before = d.shape().layers[0].fills[0].path.id();
    EXPECT_EQ(d.shape().layers[0].fills[0].path.id(), before);
    // The fill is still open, so this changes its outline; a cache keyed by the old id would go on
    // showing the old one.
    d.lineTo({0, 40});
    EXPECT_NE(d.shape().layers[0].fills[0].path.id(), before);
}

}  // namespace
