// The geometry classes (flash.geom) and Color, one table each: a short script and what it
// traces. Transform and Color act on real clips, so they run in a player.
#include <gtest/gtest.h>

#include "ScriptCompiler.h"
#include "avm_clip_support.h"
#include "avm_test_host.h"

namespace {

// One row of a table. The script may use the short class names that runTable defines in front of
// it.
struct Case {
    std::string script;
    std::string expected;  // the traces joined with '|'
};

// Every case gets its own harness, so variables do not leak between rows. A script that fails to
// run ends the whole table, because the assertion returns from this function, while a wrong trace
// lets the next rows go on.
void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        avmtest::Harness h(8);
        // These short names can stand beside variables such as p, r, m and c only because names
        // are case-sensitive from version 7 on. With a version 6 harness, p = new P() would
        // overwrite the class.
        ASSERT_TRUE(h.run(builder::compileScript(
            "P = flash.geom.Point; R = flash.geom.Rectangle; M = flash.geom.Matrix;"
            "C = flash.geom.ColorTransform;" +
            c.script)));
        EXPECT_EQ(h.traceText(), c.expected);
        // Catches a script that was stopped by a limit or an error even though its traces happen
        // to match.
        EXPECT_TRUE(h.host.stopped.empty());
    }
}

TEST(AvmGeom, Point) {
    // normalize(10) scales (3, 4), whose length is 5, by 2 to get (6, 8). The fraction given to
    // interpolate is the weight of the first point, so 0.25 between (10, 10) and (0, 0) gives 2.5.
    // The change to q must leave p alone, which shows that clone makes a new point.
    runTable({
        {"p = new P(3, 4); trace(p); trace(p.length); trace(p instanceof P);", "(x=3, y=4)|5|true"},
        {"trace(new P());", "(x=0, y=0)"},
        {"trace(new P(1, 2).add(new P(10, 20))); trace(new P(1, 2).subtract(new P(10, 20)));",
         "(x=11, y=22)|(x=-9, y=-18)"},
        {"p = new P(1, 2); q = p.clone(); q.x = 5; trace(p.x + ' ' + p.equals(new P(1, 2)) + ' ' +"
         "p.equals(q));",
         "1 true false"},
        {"p = new P(3, 4); p.normalize(10); trace(p); p.offset(1, -1); trace(p);",
         "(x=6, y=8)|(x=7, y=7)"},
        {"trace(P.distance(new P(0, 0), new P(6, 8)));"
         "trace(P.interpolate(new P(10, 10), new P(0, 0), 0.25));",
         "10|(x=2.5, y=2.5)"},
        {"p = P.polar(2, 0); trace(p);", "(x=2, y=0)"},
    });
}

TEST(AvmGeom, Rectangle) {
    // Setting left, top or topLeft keeps the opposite edges in place: left = 0 on x=10, w=30 gives
    // w=40. The right and bottom edges lie outside the rectangle, so contains(10, 5) is false for
    // a width of 10, yet an inner rectangle may end exactly there. Rectangles that only touch do
    // not intersect, and an empty one adds nothing to a union. inflate(2, 3) moves every edge, so
    // the width grows by 4 and the height by 6.
    runTable({
        {"r = new R(10, 20, 30, 40); trace(r); trace(r.left + ' ' + r.top + ' ' + r.right + ' ' +"
         "r.bottom); trace(r.topLeft + ' ' + r.bottomRight + ' ' + r.size);",
         "(x=10, y=20, w=30, h=40)|10 20 40 60|(x=10, y=20) (x=40, y=60) (x=30, y=40)"},
        {"r = new R(10, 20, 30, 40); r.left = 0; r.bottom = 100; trace(r);",
         "(x=0, y=20, w=40, h=80)"},
        {"r = new R(10, 20, 30, 40); r.topLeft = new P(20, 30); trace(r);"
         "r.bottomRight = new P(25, 35); trace(r); r.size = new P(1, 2); trace(r);",
         "(x=20, y=30, w=20, h=30)|(x=20, y=30, w=5, h=5)|(x=20, y=30, w=1, h=2)"},
        {"r = new R(0, 0, 10, 10); trace(r.contains(0, 0) + ' ' + r.contains(10, 5) + ' ' +"
         "r.containsPoint(new P(9, 9)) + ' ' + r.containsRectangle(new R(2, 2, 8, 8)) + ' ' +"
         "r.containsRectangle(new R(2, 2, 9, 8)));",
         "true false true true false"},
        {"a = new R(0, 0, 10, 10); b = new R(5, 5, 10, 10); trace(a.intersection(b));"
         "trace(a.union(b)); trace(a.intersects(b) + ' ' + a.intersects(new R(10, 0, 5, 5)));",
         "(x=5, y=5, w=5, h=5)|(x=0, y=0, w=15, h=15)|true false"},
        {"trace(new R(0, 0, 5, 5).intersection(new R(6, 6, 1, 1)));"
         "trace(new R(0, 0, 0, 5).union(new R(1, 1, 2, 2)));",
         "(x=0, y=0, w=0, h=0)|(x=1, y=1, w=2, h=2)"},
        {"r = new R(10, 10, 10, 10); r.inflate(2, 3); trace(r); r.offset(-2, 1); trace(r);"
         "r.inflatePoint(new P(1, 1)); r.offsetPoint(new P(1, 1)); trace(r);",
         "(x=8, y=7, w=14, h=16)|(x=6, y=8, w=14, h=16)|(x=6, y=8, w=16, h=18)"},
        {"r = new R(1, 2, 3, 4); c = r.clone(); trace(r.equals(c) + ' ' + r.isEmpty());"
         "r.setEmpty(); trace(r + ' ' + r.isEmpty() + ' ' + r.equals(c));",
         "true false|(x=0, y=0, w=0, h=0) true false"},
    });
}

TEST(AvmGeom, Matrix) {
    // Inverting scale 2 with tx=10 gives 0.5 and -10 / 2 = -5, and a matrix with determinant 1 * 4
    // - 2 * 2 = 0 becomes all zeros. Results with Math.PI are rounded because sine and cosine are
    // not exact. createGradientBox divides the size by 1638.4 and moves the origin to the centre
    // of the box: 819.2 / 1638.4 = 0.5 and 10 + 1638.4 / 2 = 829.2.
    runTable({
        {"trace(new M()); trace(new M(1, 2, 3, 4, 5, 6));",
         "(a=1, b=0, c=0, d=1, tx=0, ty=0)|(a=1, b=2, c=3, d=4, tx=5, ty=6)"},
        {"m = new M(2, 0, 0, 3, 10, 20); trace(m.transformPoint(new P(1, 1)));"
         "trace(m.deltaTransformPoint(new P(1, 1)));",
         "(x=12, y=23)|(x=2, y=3)"},
        // Each change applies after what the matrix already does.
        {"m = new M(); m.translate(10, 0); m.scale(2, 3); trace(m);",
         "(a=2, b=0, c=0, d=3, tx=20, ty=0)"},
        {"m = new M(); m.scale(2, 3); m.translate(10, 0); trace(m);",
         "(a=2, b=0, c=0, d=3, tx=10, ty=0)"},
        {"m = new M(1, 0, 0, 1, 5, 0); m.rotate(Math.PI / 2);"
         "p = m.transformPoint(new P(1, 0)); trace(Math.round(p.x) + ' ' + Math.round(p.y));",
         "0 6"},
        {"m = new M(2, 0, 0, 2, 0, 0); m.concat(new M(1, 0, 0, 1, 7, 8)); trace(m);",
         "(a=2, b=0, c=0, d=2, tx=7, ty=8)"},
        {"m = new M(2, 0, 0, 4, 10, 20); m.invert(); trace(m); m.invert(); trace(m);",
         "(a=0.5, b=0, c=0, d=0.25, tx=-5, ty=-5)|(a=2, b=0, c=0, d=4, tx=10, ty=20)"},
        {"m = new M(1, 2, 2, 4, 0, 0); m.invert(); trace(m);", "(a=0, b=0, c=0, d=0, tx=0, ty=0)"},
        {"m = new M(1, 2, 3, 4, 5, 6); c = m.clone(); m.identity(); trace(m); trace(c.tx);",
         "(a=1, b=0, c=0, d=1, tx=0, ty=0)|5"},
        {"m = new M(); m.createBox(2, 3, 0, 10, 20); trace(m);",
         "(a=2, b=0, c=0, d=3, tx=10, ty=20)"},
        {"m = new M(); m.createBox(2, 3, Math.PI / 2, 0, 0); trace(Math.round(m.b) + ' ' +"
         "Math.round(m.c));",
         "3 -2"},
        {"m = new M(); m.createGradientBox(1638.4, 819.2, 0, 10, 20); trace(m);",
         "(a=1, b=0, c=0, d=0.5, tx=829.2, ty=429.6)"},
    });
}

TEST(AvmGeom, ColorTransform) {
    // rgb packs the three offsets: 10 * 65536 + 20 * 256 + 30 = 660510. Setting it writes the
    // offsets and clears the colour multipliers but leaves alpha alone. In the concatenation red
    // becomes 0.5 * 2 = 1 for the multiplier and 10 + 0.5 * 4 = 12 for the offset.
    runTable({
        {"trace(new C());",
         "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, "
         "redOffset=0, greenOffset=0, blueOffset=0, alphaOffset=0)"},
        {"c = new C(0.5, 1, 1, 1, 10, 20, 30, 0); trace(c.rgb); c.rgb = 0x102030;"
         "trace(c.redMultiplier + ' ' + c.redOffset + ' ' + c.greenOffset + ' ' + c.blueOffset +"
         "' ' + c.alphaMultiplier);",
         "660510|0 16 32 48 1"},
        // The concatenation applies the argument first, then the transform itself.
        {"c = new C(0.5, 1, 1, 1, 10, 0, 0, 0); c.concat(new C(2, 1, 1, 1, 4, 0, 0, 0));"
         "trace(c.redMultiplier + ' ' + c.redOffset);",
         "1 12"},
    });
}

// A player whose root has the clip "t" (a 10-pixel square) at (10, 20); runs `script`.
std::vector<std::string> runOnStage(const std::string& script) {
    builder::MovieBuilder m({.version = 8});
    const uint16_t box = cliptest::squareClip(m, 10);
    // Placement matrices count in twips, 20 to the pixel, so 200 and 400 put the clip at (10, 20).
    m.place(
        builder::Place::add(1, box).named("t").withMatrix(builder::Matrix::translate(200, 400)));
    // The added Stop holds the playhead on this frame once the script is done.
    builder::addDoAction(m, builder::compileScript(script).op(builder::op::Stop));
    m.showFrame();
    buttontest::Running run(m);
    return run.take();
}

// Matrix changes show up in the clip's own properties: scaling by 2 also doubles tx, so _x goes
// from 10 to 20. Concatenated values include the parent, giving 5 + 10 = 15 and 0.5 * 0.5 = 0.25.
// setRGB replaces the colour, so the multiplier drops to 0, and setTransform leaves the members
// that its argument does not name.
TEST(AvmGeom, TransformAndColorReadAndWriteTheClip) {
    const struct {
        std::string script;
        std::vector<std::string> expected;
    } cases[] = {
        {"trace(t.transform.matrix); trace(t.transform.pixelBounds);",
         {"(a=1, b=0, c=0, d=1, tx=10, ty=20)", "(x=10, y=20, w=10, h=10)"}},
        {"tr = t.transform; m = tr.matrix; m.scale(2, 1); tr.matrix = m;"
         "trace(t._x + ' ' + t._xscale + ' ' + t._width);",
         {"20 200 20"}},
        {"_root._x = 5; trace(t.transform.concatenatedMatrix.tx);"
         "_root._alpha = 50; t._alpha = 50; trace(t.transform.concatenatedColorTransform"
         ".alphaMultiplier);",
         {"15", "0.25"}},
        {"tr = t.transform; tr.colorTransform = new flash.geom.ColorTransform(1, 1, 1, 0.5);"
         "trace(t._alpha); t.transform = new flash.geom.Transform(_root); trace(t._x);",
         {"50", "0"}},
        {"c = new Color(t); c.setRGB(0x336699); trace(c.getRGB());"
         "trace(t.transform.colorTransform.redMultiplier);",
         {"3368601", "0"}},
        {"c = new Color('t'); c.setTransform({ra: 50, rb: 10, ab: -20});"
         "o = c.getTransform(); trace(o.ra + ' ' + o.rb + ' ' + o.ga + ' ' + o.aa + ' ' + o.ab);",
         {"50 10 100 100 -20"}},
    };
    // runOnStage builds a new movie for each case, so moving or fading _root in one does not
    // affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(runOnStage(c.script), c.expected);
    }
}

}  // namespace
