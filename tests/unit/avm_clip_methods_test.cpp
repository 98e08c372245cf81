// MovieClip methods that make clips, move them between depths and measure them, run in a real
// player through the timeline host, with scripts written in the builder's small script language.
#include <gtest/gtest.h>

#include "ScriptCompiler.h"
#include "avm_clip_support.h"
#include "avm_test_host.h"

namespace {

using Traces = std::vector<std::string>;

// A movie of one frame: a 10-pixel square clip exported as "Box", another placed by the
// timeline as "t" at depth 1, then `script`. Returns what it traced.
Traces runScript(const std::string& script, uint8_t version = 6) {
    builder::MovieBuilder m({.version = version});
    const uint16_t box = cliptest::squareClip(m, 10);
    // The export name is what attachMovie looks up; a case below finds it as 'box' too, so in
    // version 6 the lookup ignores letter case.
    m.exportAsset(box, "Box");
    // Scripts see timeline depths shifted down by 16384, so depth 1 reads as 1 - 16384 = -16383.
    // That leaves depth 0 as the next free one for scripts while "t" is the highest clip.
    m.place(builder::Place::add(1, box).named("t"));
    builder::addDoAction(m, builder::compileScript(script).op(builder::op::Stop));
    m.showFrame();
    buttontest::Running run(m);
    run.player->tick();
    return run.take();
}

struct Case {
    std::string script;
    // One entry for each trace call, in order. The whole list is compared, so an extra or missing
    // trace fails the case.
    Traces expected;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the script text is what tells a failing case apart.
        SCOPED_TRACE(c.script);
        EXPECT_EQ(runScript(c.script), c.expected);
    }
}

// In the swap case a starts at 5 and b at 7. Swapping with a clip exchanges the two depths, giving
// "7 5"; swapping b with the number 20 then leaves depth 5 empty, and the next free depth becomes
// 20 + 1 = 21. The name read at depth 5 is therefore undefined, which is why that trace begins
// with a space.
TEST(AvmClipMethods, MakeClipsAndMoveThemBetweenDepths) {
    runCases({
        {"a = _root.createEmptyMovieClip('a', 5); trace(a._name + ' ' + a.getDepth());"
         "trace(_root.a == a); trace(a._width + ' ' + a._totalframes);",
         {"a 5", "true", "0 1"}},
        {"trace(t.getDepth()); trace(_root.getNextHighestDepth());", {"-16383", "0"}},
        {"_root.createEmptyMovieClip('a', 5); trace(_root.getNextHighestDepth());", {"6"}},
        {"b = _root.attachMovie('Box', 'b', 7, {_x: 30, label: 'L'});"
         "trace(b._x + ' ' + b.label + ' ' + b._width + ' ' + b.getDepth());"
         "trace(_root.getInstanceAtDepth(7)._name);",
         {"30 L 10 7", "b"}},
        {"trace(_root.attachMovie('Nothing', 'n', 9)); trace(_root.getInstanceAtDepth(9));",
         {"undefined", "undefined"}},
        {"a = _root.createEmptyMovieClip('a', 5); b = _root.attachMovie('box', 'b', 7);"
         "b.swapDepths(a); trace(a.getDepth() + ' ' + b.getDepth());"
         "b.swapDepths(20); trace(b.getDepth() + ' ' + _root.getNextHighestDepth());"
         "trace(_root.getInstanceAtDepth(5)._name + ' ' + _root.getInstanceAtDepth(20)._name);",
         {"7 5", "20 21", " b"}},  // version 6 adds undefined as ""
        // An empty clip and what it draws are copied too; the init object lands on the copy.
        {"b = _root.createEmptyMovieClip('b', 3); b._x = 30; b.beginFill(0); b.lineTo(8, 0);"
         "b.lineTo(8, 4); b.endFill(); c = b.duplicateMovieClip('c', 30, {_y: 40, n: 2});"
         "trace(c._name + ' ' + c.getDepth() + ' ' + c._x + ' ' + c._y + ' ' + c.n);"
         "trace(c._width + ' ' + c._height); c.removeMovieClip();"
         "trace(_root.getInstanceAtDepth(30));",
         {"c 30 30 40 2", "8 4", "undefined"}},
        {"t.duplicateMovieClip('u', 2); trace(u._width + ' ' + u.getDepth());", {"10 2"}},
    });
}

// The constructor traces both the label and the name, so the init object and the instance name
// must be in place before it runs. Calling hello in the same script shows that construction
// doesn't wait for the next frame, and a second constructor run would add another "ctor" line.
TEST(AvmClipMethods, AttachMovieConstructsTheRegisteredClassAtOnceAndOnlyOnce) {
    EXPECT_EQ(runScript("function Box() { trace('ctor ' + this.label + ' ' + this._name); }"
                        "Box.prototype.hello = function () { return 'hi ' + this._name; };"
                        "Object.registerClass('Box', Box);"
                        "b = _root.attachMovie('Box', 'b', 7, {label: 'L'});"
                        "trace(b.hello()); trace(b instanceof Box);"),
              (Traces{"ctor L b", "hi b", "true"}));
}

// The 4-pixel line adds 2 on each side, so getBounds gives x -2 to 12 where getRect gives 0 to 10.
// In root space x is doubled and moved: 100 + 2 * -2 = 96 and 100 + 2 * 12 = 124. In h, which sits
// 5 lower, y 0 to 20 becomes -5 to 15.
TEST(AvmClipMethods, BoundsAndCoordinatesInAnyClipsSpace) {
    // g at (100, 50), twice as wide, outlines a 10 by 20 rectangle with a 4-pixel line.
    const std::string g =
        "g = _root.createEmptyMovieClip('g', 1); g._x = 100; g._y = 50; g._xscale = 200;"
        "g.lineStyle(4, 0, 100); g.lineTo(10, 0); g.lineTo(10, 20); g.lineTo(0, 20);"
        "g.lineTo(0, 0); h = g.createEmptyMovieClip('h', 1); h._y = 5;"
        "function box(b) { return b.xMin + ' ' + b.xMax + ' ' + b.yMin + ' ' + b.yMax; }";
    // Root's bounds seen from g also take in "t" at the origin: its left edge is (0 - 100) / 2 =
    // -50 and its top 0 - 50 = -50, while g itself sets the right and bottom. An empty clip
    // reports the same large number for all four edges. The point conversions change the object
    // passed in, so p goes from 5, 10 to 110, 60 and back.
    runCases({
        {g + "trace(box(g.getBounds())); trace(box(g.getBounds(g)));",
         {"-2 12 -2 22", "-2 12 -2 22"}},
        {g + "trace(box(g.getBounds(_root))); trace(box(g.getRect(_root)));",
         {"96 124 48 72", "100 120 50 70"}},
        {g + "trace(box(g.getRect('h')));", {"0 10 -5 15"}},
        {g + "trace(box(_root.getBounds(g)));", {"-50 12 -50 22"}},
        {g + "trace(box(h.getBounds()));", {"6710886.35 6710886.35 6710886.35 6710886.35"}},
        {g + "p = {x: 5, y: 10}; g.localToGlobal(p); trace(p.x + ' ' + p.y);"
             "g.globalToLocal(p); trace(p.x + ' ' + p.y);"
             "q = {x: 0, y: 0}; h.localToGlobal(q); trace(q.x + ' ' + q.y);",
         {"110 60", "5 10", "100 55"}},
    });
}

// The long edge runs where local x + y = 40. Point (210, 210) is local (10, 10), inside; (235,
// 235) is (35, 35), outside the triangle but within its 40-pixel box, so only the test without the
// flag hits. At (245, 210) local x is 45, past the box as well.
TEST(AvmClipMethods, HitTestWithTheShapeFlagSeesWhatScriptsDrew) {
    // A triangle with its right angle at (200, 200) and legs of 40 pixels.
    const std::string f =
        "f = _root.createEmptyMovieClip('f', 3); f._x = 200; f._y = 200;"
        "f.beginFill(0xff0000); f.lineTo(40, 0); f.lineTo(0, 40); f.endFill();";
    // In the curve case local (25, 25) lies beyond the straight edge, as 25 + 25 > 40, but inside
    // the curve, whose midpoint is (30, 30). The bounds stay at 40 because the curve never passes
    // its end points' extent.
    runCases({
        {f + "trace(f.hitTest(210, 210, true));", {"true"}},
        {f + "trace(f.hitTest(235, 235, true));", {"false"}},
        {f + "trace(f.hitTest(235, 235, false));", {"true"}},
        {f + "trace(f.hitTest(245, 210, false));", {"false"}},
        {f + "f.clear(); trace(f.hitTest(210, 210, true));", {"false"}},
        // A curve bulges out past the straight edge it replaces.
        {"f = _root.createEmptyMovieClip('f', 3); f.beginFill(0); f.lineTo(40, 0);"
         "f.curveTo(40, 40, 0, 40); f.endFill(); trace(f.hitTest(25, 25, true));"
         "b = f.getBounds(); trace(b.xMax + ' ' + b.yMax);",
         {"true", "40 40"}},
    });
}

TEST(AvmClipMethods, EnabledUseHandCursorAndHitAreaChangeHowAClipTakesThePointer) {
    // "a" draws a 20-pixel square at the origin and has onPress; "h" draws one at (50, 0).
    const std::string clips =
        "a = _root.createEmptyMovieClip('a', 1); a.beginFill(0); a.lineTo(20, 0); a.lineTo(20, 20);"
        "a.lineTo(0, 20); a.endFill(); a.onPress = function () { trace('press'); };"
        "h = _root.createEmptyMovieClip('h', 2); h._x = 50; h.beginFill(0); h.lineTo(20, 0);"
        "h.lineTo(20, 20); h.lineTo(0, 20); h.endFill();";
    const struct {
        std::string script;
        // Stage pixels; the pointer's y is 10 in every case. 10 lies on "a" and 60 on "h", which
        // spans 50 to 70.
        int x;
        // Whether the hand shows, kept apart from the press because useHandCursor = false hides it
        // while onPress still runs. With a hitArea set, both follow "h" and the clip's own square
        // no longer counts.
        bool hand;
        Traces pressed;
    } cases[] = {
        {"", 10, true, {"press"}},
        {"", 60, false, {}},
        {"a.enabled = false;", 10, false, {}},
        {"a.useHandCursor = false;", 10, false, {"press"}},
        {"a.hitArea = h;", 10, false, {}},
        {"a.hitArea = h;", 60, true, {"press"}},
    };
    for (const auto& c : cases) {
        // The position is part of the label because two scripts appear twice with different x.
        SCOPED_TRACE(c.script + " at " + std::to_string(c.x));
        builder::MovieBuilder m({.version = 6});
        builder::addDoAction(m, builder::compileScript(clips + c.script).op(builder::op::Stop));
        m.showFrame();
        buttontest::Running run(m);
        run.step("move " + std::to_string(c.x) + " 10");
        // Checked before the button goes down, so it reflects hovering alone.
        EXPECT_EQ(run.player->pointerOverButton(), c.hand);
        run.step("down");
        EXPECT_EQ(run.take(), c.pressed);
    }
}

// The first comparison shows the default, before the lock is set. Afterwards both k and its child
// m get k as _root, while "t", outside k, still gets the main timeline.
TEST(AvmClipMethods, LockrootMakesAClipTheRootOfWhatIsInside) {
    EXPECT_EQ(
        runScript("k = _root.createEmptyMovieClip('k', 4); m = k.createEmptyMovieClip('m', 1);"
                  "trace(m._root == _root); k._lockroot = true; trace(m._root == k);"
                  "trace(k._root == k); trace(t._root == _root);"),
        (Traces{"true", "true", "true", "true"}));
}

// The fake host records what gets through. An FSCommand address becomes a command without its
// prefix, with the window argument as the command's argument; the web address is recorded with its
// window.
TEST(AvmClipMethods, GetUrlGoesThroughTheSameGateAsTheAction) {
    avmtest::Harness h(6);
    ASSERT_TRUE(h.run(builder::compileScript(
        "this.getURL('FSCommand:quit', 'now'); this.getURL('http://example.org/', '_blank');"
        "this.getURL('file:///etc/passwd', '_self'); this.getURL('javascript:x()');"
        "trace(this.getSWFVersion());")));
    // Whole lists are compared here and below, so the file and javascript addresses must show up
    // neither as commands nor as URLs.
    EXPECT_EQ(h.host.commands, (std::vector<std::pair<std::string, std::string>>{{"quit", "now"}}));
    EXPECT_EQ(
        h.host.urls,
        (std::vector<std::pair<std::string, std::string>>{{"http://example.org/", "_blank"}}));
    // The version given to the harness is what getSWFVersion reports.
    EXPECT_EQ(h.traceText(), "6");
}

}  // namespace
