// What scripts draw with the drawing methods, through the QPainter renderer: fills, lines and
// gradients where the script put them, and a clip shown only where its script mask draws.
#include <gtest/gtest.h>

#include "ActionAssembler.h"
#include "ScriptCompiler.h"
#include "avm1/TimelineHost.h"
#include "render_test_support.h"

namespace {

using rendertest::at;

// The image of a 100 by 100 white stage after `script` ran on its first frame.
QImage drawnBy(const std::string& script) {
    auto m = rendertest::smallMovie();
    builder::addDoAction(m, builder::compileScript(script).op(builder::op::Stop));
    m.showFrame();
    auto player = rendertest::load(m);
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
