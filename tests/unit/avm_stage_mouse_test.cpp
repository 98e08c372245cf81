// AsBroadcaster, Mouse, Stage and System.capabilities: listeners hearing the player's events, and
// what scripts set on the stage reaching the player's settings for the component.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ScriptCompiler.h"
#include "avm_clip_support.h"
#include "avm_test_host.h"

namespace {

using Traces = std::vector<std::string>;

// A movie whose first frame runs `first` and whose second frame runs `second` and stops.
std::unique_ptr<buttontest::Running> twoFrames(const std::string& first,
                                               const std::string& second = "") {
    // The stage size given here is what Stage.width and Stage.height report until a view reports
    // its own.
    builder::MovieBuilder m({.version = 7, .width = 320, .height = 240});
    builder::addDoAction(m, builder::compileScript(first));
    m.showFrame();
    // The stop holds the playhead on the second frame, so later ticks do not run `first` again and
    // repeat its traces. An empty `second` leaves just the stop.
    builder::addDoAction(m, builder::compileScript(second).op(builder::op::Stop));
    m.showFrame();
    return std::make_unique<buttontest::Running>(m);
}

TEST(AvmStageMouse, AsBroadcasterKeepsEachListenerOnceAndCallsThemInOrder) {
    avmtest::Harness h(7);
    ASSERT_TRUE(h.run(builder::compileScript(
        "o = {}; AsBroadcaster.initialize(o);"
        "a = {hear: function (x, y) { trace('a ' + x + y); }};"
        "b = {hear: function (x, y) { trace('b ' + x + y); }};"
        "o.addListener(a); o.addListener(b); o.addListener(a); trace(o._listeners.length);"
        "trace(o.broadcastMessage('hear', 1, 2));"
        "trace(o.removeListener(a) + ' ' + o.removeListener(a));"
        "o.removeListener(b); trace(o.broadcastMessage('hear'));")));
    // Adding a again moves it behind b, so the length stays 2 and b hears first. The text on the
    // left makes x and y join as "12" instead of adding up to 3. The second removal finds nothing,
    // and a broadcast without listeners returns false.
    EXPECT_EQ(h.traceText(), "2|b 12|a 12|true|true false|false");
}

TEST(AvmStageMouse, MouseListenersHearThePointerAndTheWheel) {
    auto run = twoFrames(
        "l = {onMouseMove: function () { trace('move ' + _root._xmouse); },"
        "     onMouseDown: function () { trace('down'); },"
        "     onMouseUp: function () { trace('up'); },"
        "     onMouseWheel: function (d) { trace('wheel ' + d); }};"
        "Mouse.addListener(l);"
        "trace(Mouse.hide() + ' ' + Mouse.hide());");
    // hide() and show() return whether the pointer was visible before the call. The first hide()
    // gives true and the second false, and show() after a hide() gives false as well.
    EXPECT_TRUE(run->player->stageSettings().pointerHidden);
    run->step("move 10 10");
    run->step("down");
    run->step("up");
    run->player->pointerWheel(-3);
    EXPECT_EQ(run->take(), (Traces{"true false", "move 10", "down", "up", "wheel -3"}));
    // A fresh movie starts with a visible pointer, so the false traced here can only come from its
    // own hide().
    auto shown = twoFrames("Mouse.hide(); trace(Mouse.show());");
    EXPECT_FALSE(shown->player->stageSettings().pointerHidden);
    EXPECT_EQ(shown->take(), (Traces{"false"}));
}

TEST(AvmStageMouse, StageSettingsReachThePlayerAndResizesReachTheListeners) {
    auto run = twoFrames(
        "trace(Stage.width + ' ' + Stage.height + ' ' + Stage.scaleMode + ' [' + Stage.align +"
        "']'); Stage.scaleMode = 'NOSCALE'; Stage.align = 'rt'; Stage.showMenu = false;"
        "trace(Stage.scaleMode + ' ' + Stage.align + ' ' + Stage.showMenu);"
        "Stage.addListener({onResize: function () {"
        "  trace('resize ' + Stage.width + ' ' + Stage.height); }});");
    const auto& s = run->player->stageSettings();
    // Scripts may write the mode and the alignment in other forms: 'NOSCALE' reads back as noScale
    // and reaches the player as 3, and 'rt' becomes TR in both places.
    EXPECT_EQ(s.scaleMode, 3);
    EXPECT_EQ(s.align, "TR");
    EXPECT_FALSE(s.showMenu);
    run->player->setViewSize(640, 480, 3);  // the view's first size is no resize
    // This is the one call that tells the listeners: the size differs from the last one and the
    // view is unscaled. Repeating 800 by 600 changes nothing, so a single resize line is expected.
    run->player->setViewSize(800, 600, 3);
    run->player->setViewSize(800, 600, 3);
    run->player->setViewSize(900, 700, 0);  // scaled views do not tell the scripts
    EXPECT_EQ(run->take(), (Traces{"320 240 showAll []", "noScale TR false", "resize 800 600"}));
}

TEST(AvmStageMouse, QualitySwitchesTheAntialiasingTheComponentDrawsWith) {
    auto run = twoFrames(
        "trace(_quality + ' ' + _highquality); _quality = 'low'; trace(_quality + ' ' +"
        "_highquality); _quality = 'fuzzy'; trace(_quality); _highquality = 2; trace(_quality);");
    // The two properties are views of one setting: 'low' makes _highquality 0, and _highquality =
    // 2 makes _quality BEST. An unknown name such as 'fuzzy' leaves the old value in place.
    EXPECT_EQ(run->take(), (Traces{"HIGH 1", "LOW 0", "LOW", "BEST"}));
    EXPECT_EQ(run->player->stageSettings().quality, "BEST");
}

TEST(AvmStageMouse, TheRootsContextMenuShapesTheRightClickMenu) {
    auto run = twoFrames(
        "m = new ContextMenu(function (obj, menu) { trace('opening ' + (obj == _root) + ' ' +"
        "  (menu == m)); });"
        "a = new ContextMenuItem('Hello', function (obj, item) { trace('chose ' + item.caption); "
        "});"
        "m.customItems.push(a);"
        "m.customItems.push(new ContextMenuItem('Hidden', null, false, true, false));"
        "m.customItems.push(new ContextMenuItem('Off', null, true, false));"
        "m.builtInItems.loop = false; _root.menu = m;"
        "c = m.copy(); trace(c.customItems.length + ' ' + c.customItems[0].caption + ' ' +"
        "  c.builtInItems.loop + ' ' + (c.customItems[0] == a));"
        "c.hideBuiltInItems(); trace(c.builtInItems.play + ' ' + m.builtInItems.play);");
    // copy() goes deep: the items are new objects, so the comparison with a is false, and hiding
    // the built-in items of the copy leaves those of m showing. The copy still counts the
    // invisible item, hence 3.
    EXPECT_EQ(run->take(), (Traces{"3 Hello false false", "false true"}));
    const swf::MovieMenu menu = run->player->openMenu();
    // The item created with visible false is left out, so three custom items become two. The shown
    // list is what chooseMenuItem indexes.
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].caption, "Hello");
    EXPECT_FALSE(menu.items[0].separatorBefore);
    EXPECT_TRUE(menu.items[0].enabled);
    EXPECT_EQ(menu.items[1].caption, "Off");
    EXPECT_TRUE(menu.items[1].separatorBefore);
    EXPECT_FALSE(menu.items[1].enabled);
    // Only the copy had its built-in items hidden, so play is still offered here, while loop was
    // turned off on m itself.
    EXPECT_TRUE(menu.play);
    EXPECT_FALSE(menu.loop);
    run->player->chooseMenuItem(0);
    // Index 1 is the disabled item and index 7 is past the end. Neither may run a callback, so the
    // only choice traced is Hello.
    run->player->chooseMenuItem(1);
    run->player->chooseMenuItem(7);
    EXPECT_EQ(run->take(), (Traces{"opening true true", "chose Hello"}));
}

TEST(AvmStageMouse, TheMenuOfTheClipUnderThePointerComesBeforeTheRoots) {
    auto run = twoFrames(
        "function square(clip, x, size) { clip.beginFill(0xFF0000); clip.moveTo(x, x);"
        "  clip.lineTo(x + size, x); clip.lineTo(x + size, x + size); clip.lineTo(x, x + size);"
        "  clip.endFill(); }"
        "c = _root.createEmptyMovieClip('c', 1); square(c, 0, 100);"
        "inner = c.createEmptyMovieClip('inner', 1); square(inner, 10, 10);"
        "function opening(obj, menu) { trace('opening ' + obj); }"
        "c.menu = new ContextMenu(opening);"
        "c.menu.customItems.push(new ContextMenuItem('Clip', function (obj, item) {"
        "  trace('chose ' + obj + ' ' + item.caption); }));"
        "_root.menu = new ContextMenu(opening);");
    // One pointer position, with the trace expected from the menu callback and the number of
    // custom items in the menu that opens.
    struct Case {
        double x, y;  // stage pixels
        const char* opening;
        size_t items;
    };
    // The outer square covers 0 to 100 and the inner one 10 to 20 on both axes, so 50 hits only
    // the outer clip, 15 hits the inner one and 300 misses both and falls to the root.
    const Case cases[] = {
        {50, 50, "opening _level0.c", 1},
        {15, 15, "opening _level0.c", 1},  // the inner clip has none: the clip holding it
        {300, 300, "opening _level0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        // The player takes twips, 20 to a pixel, so 50 pixels become 1000.
        run->player->pointerMove(c.x * 20, c.y * 20);
        EXPECT_EQ(run->player->openMenu().items.size(), c.items);
        EXPECT_EQ(run->take(), Traces{c.opening});
    }
    // The last case left the pointer over the root. It goes back over the clip and the menu is
    // opened again, so that item 0 is the clip's own and its callback receives that clip.
    run->player->pointerMove(50 * 20, 50 * 20);
    run->player->openMenu();
    run->player->chooseMenuItem(0);
    EXPECT_EQ(run->take(), (Traces{"opening _level0.c", "chose _level0.c Clip"}));
}

TEST(AvmStageMouse, SystemCapabilitiesDescribeThisPlayer) {
    ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
    // The script sits in the second frame so that the screen size can be set before the tick that
    // runs it. The language is still pt there although LC_ALL is unset by then, so it has to be
    // read while the movie is being made.
    auto run = twoFrames("",
                         "c = System.capabilities;"
                         "trace(c.version + ' ' + c.os + ' ' + c.playerType + ' ' + c.hasAudio);"
                         "trace($version + ' ' + getVersion() + ' ' + c.language);"
                         "trace(c.screenResolutionX + 'x' + c.screenResolutionY);");
    ::unsetenv("LC_ALL");
    run->player->setScreenSize(1920, 1080);
    run->player->tick();
    // The version is the player's own and does not follow the movie, which is made as version 7.
    EXPECT_EQ(run->take(), (Traces{"LNX 8,0,0,0 Linux StandAlone true",
                                   "LNX 8,0,0,0 LNX 8,0,0,0 pt", "1920x1080"}));
}

}  // namespace
