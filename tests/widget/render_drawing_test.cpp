// What scripts draw with the drawing methods, through the QPainter renderer: fills, lines and
// gradients where the script put them, and a clip shown only where its script mask draws.
#include <gtest/gtest.h>

#include "ActionAssembler.h"
#include "ScriptCompiler.h"
#include "avm1/TimelineHost.h"
#include "qt/BitmapDrawing.h"
#include "render_test_support.h"

namespace {

using rendertest::at;

// The image of a 100 by 100 white stage after `script` ran on its first frame.
QImage drawnBy(const std::string& script) {
    auto m = rendertest::smallMovie();
    builder::addDoAction(m, builder::compileScript(script).op(builder::op::Stop));
    m.showFrame();
    auto player = rendertest::load(m);
    player->drawIntoBitmap = swfqt::drawIntoBitmap;
    swf::avm::TimelineHost scripts(*player);
    scripts.runQueuedScripts();
    return rendertest::render(*player);
}

TEST(RenderDrawing, FillsLinesAndGradientsAppearWhereTheScriptDrewThem) {
    const QImage image = drawnBy(
        "c = _root.createEmptyMovieClip('c', 1);"
        "c.beginFill(0xff0000, 100); c.moveTo(10, 10); c.lineTo(50, 10); c.lineTo(50, 50);"
        "c.lineTo(10, 50); c.endFill();"
        "c.lineStyle(6, 0x0000ff, 100); c.moveTo(60, 20); c.lineTo(90, 20); c.lineStyle();"
        "c.beginGradientFill('linear', [0x000000, 0xffffff], [100, 100], [0, 255],"
        "  {matrixType: 'box', x: 10, y: 60, w: 80, h: 30, r: 0});"
        "c.moveTo(10, 60); c.lineTo(90, 60); c.lineTo(90, 90); c.lineTo(10, 90); c.endFill();"
        "h = _root.createEmptyMovieClip('h', 2); h._x = 60; h._y = 30;"
        "h.beginFill(0x00ff00, 50); h.lineTo(20, 0); h.lineTo(20, 20); h.lineTo(0, 20);"
        "h.endFill();");
    EXPECT_EQ(at(image, 30, 30), QColor(255, 0, 0));
    EXPECT_EQ(at(image, 5, 5), QColor(255, 255, 255));
    EXPECT_EQ(at(image, 75, 20), QColor(0, 0, 255));
    EXPECT_EQ(at(image, 75, 25), QColor(255, 255, 255));  // the line is 6 pixels wide
    EXPECT_LT(at(image, 12, 75).red(), 40);
    EXPECT_GT(at(image, 88, 75).red(), 215);
    EXPECT_NEAR(at(image, 50, 75).red(), 128, 30);
    EXPECT_TRUE(rendertest::near(at(image, 70, 40), QColor(127, 255, 127), 3))
        << at(image, 70, 40);  // half green over white
}

// A 2 x 2 bitmap, blue with a red pixel top right, filling a 40-pixel square at (20, 20) ten
// times enlarged: tiled when repeating, its edge pixels drawn out when not.
TEST(RenderDrawing, BitmapFillsShowTheBitmapThroughTheirMatrix) {
    const std::string fill =
        "b = new flash.display.BitmapData(2, 2, false, 0xff0000ff); b.setPixel(1, 0, 0xff0000);"
        "c = _root.createEmptyMovieClip('c', 1); m = new flash.geom.Matrix(10, 0, 0, 10, 20, 20);";
    const std::string square =
        "c.moveTo(20, 20); c.lineTo(60, 20); c.lineTo(60, 60); c.lineTo(20, 60); c.endFill();";
    const QImage tiled = drawnBy(fill + "c.beginBitmapFill(b, m);" + square);
    EXPECT_EQ(at(tiled, 25, 25), QColor(0, 0, 255));
    EXPECT_EQ(at(tiled, 35, 25), QColor(255, 0, 0));
    EXPECT_EQ(at(tiled, 25, 35), QColor(0, 0, 255));
    EXPECT_EQ(at(tiled, 45, 25), QColor(0, 0, 255));
    EXPECT_EQ(at(tiled, 55, 25), QColor(255, 0, 0));
    EXPECT_EQ(at(tiled, 10, 10), QColor(255, 255, 255));
    const QImage once = drawnBy(fill + "c.beginBitmapFill(b, m, false);" + square);
    EXPECT_EQ(at(once, 35, 25), QColor(255, 0, 0));
    EXPECT_EQ(at(once, 45, 25), QColor(255, 0, 0));
    EXPECT_EQ(at(once, 55, 55), QColor(0, 0, 255));
    const QImage disposed = drawnBy(fill + "c.beginBitmapFill(b, m); b.dispose();" + square);
    EXPECT_EQ(at(disposed, 35, 25), QColor(255, 255, 255));
}

// A red 10-pixel square clip drawn into green bitmaps shown at the stage's corner: whole, within
// a clip rectangle, and a bitmap drawn halved into another through a colour transform.
TEST(RenderDrawing, ScriptsDrawClipsAndBitmapsIntoBitmaps) {
    const QImage image = drawnBy(
        "B = flash.display.BitmapData; M = flash.geom.Matrix;"
        "c = _root.createEmptyMovieClip('c', 1); c._x = 70; c.beginFill(0xff0000);"
        "c.lineTo(10, 0); c.lineTo(10, 10); c.lineTo(0, 10); c.endFill();"
        "function show(b, depth, y) { s = _root.createEmptyMovieClip('s' + depth, depth);"
        "  s._y = y; s.beginBitmapFill(b); s.lineTo(20, 0); s.lineTo(20, 20); s.lineTo(0, 20);"
        "  s.endFill(); }"
        "a = new B(20, 20, false, 0xff00ff00); a.draw(c, new M(1, 0, 0, 1, 5, 5)); show(a, 2, 0);"
        "k = new B(20, 20, false, 0xff00ff00);"
        "k.draw(c, new M(1, 0, 0, 1, 5, 5), null, null, new flash.geom.Rectangle(0, 0, 8, 8));"
        "show(k, 3, 30);"
        "h = new B(20, 20, false, 0xffffffff);"
        "h.draw(a, new M(0.5, 0, 0, 0.5, 0, 0), new flash.geom.ColorTransform(0, 1, 1, 1));"
        "show(h, 4, 60);");
    EXPECT_EQ(at(image, 2, 2), QColor(0, 255, 0));
    EXPECT_EQ(at(image, 10, 10), QColor(255, 0, 0));
    EXPECT_EQ(at(image, 17, 17), QColor(0, 255, 0));
    EXPECT_EQ(at(image, 75, 5), QColor(255, 0, 0));  // the clip itself, where it stands
    EXPECT_EQ(at(image, 6, 36), QColor(255, 0, 0));
    EXPECT_EQ(at(image, 10, 40), QColor(0, 255, 0));
    EXPECT_EQ(at(image, 1, 61), QColor(0, 255, 0));
    EXPECT_EQ(at(image, 5, 65), QColor(0, 0, 0));  // red without its red
    EXPECT_EQ(at(image, 15, 75), QColor(255, 255, 255));
}

TEST(RenderDrawing, AClipShowsOnlyWhereItsScriptMaskDraws) {
    const std::string clips =
        "s = _root.createEmptyMovieClip('s', 1); s.beginFill(0x00ff00); s.lineTo(100, 0);"
        "s.lineTo(100, 100); s.lineTo(0, 100); s.endFill();"
        "k = _root.createEmptyMovieClip('k', 2); k.beginFill(0); k.moveTo(20, 20);"
        "k.lineTo(40, 20); k.lineTo(40, 40); k.lineTo(20, 40); k.endFill();";
    const QImage masked = drawnBy(clips + "s.setMask(k);");
    EXPECT_EQ(at(masked, 30, 30), QColor(0, 255, 0));
    EXPECT_EQ(at(masked, 70, 70), QColor(255, 255, 255));
    const QImage unmasked = drawnBy(clips + "s.setMask(k); s.setMask(null);");
    EXPECT_EQ(at(unmasked, 30, 30), QColor(0, 0, 0));  // the mask is drawn as itself again
    EXPECT_EQ(at(unmasked, 70, 70), QColor(0, 255, 0));
}

}  // namespace
