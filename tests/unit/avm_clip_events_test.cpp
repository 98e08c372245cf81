// Clip events over the engine's timelines: load, enterFrame and unload in their places within
// ticks, mouse and key events reaching every clip that handles them, onEnterFrame given and
// taken away by scripts, and the pointer as a clip sees it (_xmouse, _ymouse).
#include <gtest/gtest.h>

#include "avm_clip_support.h"

namespace {

using builder::ActionAssembler;
using builder::Matrix;
using builder::Place;
namespace op = builder::op;
namespace ev = builder::clip_event;
using buttontest::traceOf;
using Traces = std::vector<std::string>;

// --- load, enterFrame, unload -------------------------------------------------------------

class ClipLifecycle : public testing::TestWithParam<uint8_t> {};

TEST_P(ClipLifecycle, LoadThenEnterFrameEachTickThenUnloadAllBeforeTheFrameScripts) {
    const uint8_t version = GetParam();
    builder::MovieBuilder m({.version = version});
    const uint16_t square = buttontest::square(m, 10, {0, 0, 0});
    builder::SpriteBuilder sprite;
    sprite.place(Place::add(1, square));
    sprite.doAction(traceOf("clip frame 1").build());
    sprite.showFrame();
    const uint16_t clip = m.defineSprite(sprite);

    ActionAssembler load = cliptest::traceWithName("load ");
    load.push("this").op(op::GetVariable).push("word").push("bye").op(op::SetMember);
    ActionAssembler unload;
    unload.push("unload ");
    cliptest::pushMember(unload, "this", "word").op(op::Add2).op(op::Trace);
    m.place(Place::add(1, clip)
                .named("a")
                .clipEventsFor(version)
                .onClipEvent(ev::Load, load.build())
                .onClipEvent(ev::EnterFrame, traceOf("enter").build())
                .onClipEvent(ev::Unload, unload.build()));
    builder::addDoAction(m, traceOf("frame 1"));
    m.showFrame();
    m.place(Place::add(2, clip)
                .named("b")
                .clipEventsFor(version)
                .onClipEvent(ev::Load, traceOf("load b").build())
                .onClipEvent(ev::EnterFrame, traceOf("enter b").build()));
    builder::addDoAction(m, traceOf("frame 2"));
    m.showFrame();
    m.remove(1);
    builder::addDoAction(m, traceOf("frame 3"));
    m.showFrame();
    builder::addDoAction(m, ActionAssembler().push("frame 4").op(op::Trace).op(op::Stop));
    m.showFrame();

    buttontest::Running run(m);
    std::vector<Traces> ticks{run.take()};
    for (int i = 0; i < 4; ++i) {
        run.player->tick();
        ticks.push_back(run.take());
    }
    const std::vector<Traces> expected{
        {"load a", "clip frame 1", "frame 1"},           // the movie's first frame, before any tick
        {"enter", "load b", "clip frame 1", "frame 2"},  // b's enterFrame waits for a tick
        {"enter b", "unload bye", "frame 3"},            // a is gone by frame 3
        {"enter b", "frame 4"},
        {"enter b"},  // the movie stopped; b still hears the ticks
    };
    EXPECT_EQ(ticks, expected);
}

// Flags are 16 bits wide in version 5 files and 32 bits from version 6.
INSTANTIATE_TEST_SUITE_P(EventFlagWidths, ClipLifecycle, testing::Values(5, 6),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

// Initialize and construct records run with load, before it whatever the record order (a class
// registered for the clip's symbol is constructed between them and load); a duplicate made by a
// script has the same handlers and loads in the same step.
TEST(ClipLoad, TakesInitializeAndConstructAlongAndReachesDuplicates) {
    builder::MovieBuilder m({.version = 7});
    m.place(Place::add(1, cliptest::squareClip(m, 10))
                .named("a")
                .clipEventsFor(7)
                .onClipEvent(ev::Construct, cliptest::traceWithName("construct ").build())
                .onClipEvent(ev::Load, cliptest::traceWithName("load ").build())
                .onClipEvent(ev::Initialize, cliptest::traceWithName("initialize ").build())
                .onClipEvent(ev::Data, traceOf("data").build()));
    builder::addDoAction(m, ActionAssembler().push("a").push("copy").push(5).op(op::CloneSprite));
    m.showFrame();
    buttontest::Running run(m);
    EXPECT_EQ(run.take(), (Traces{"initialize a", "construct a", "load a", "initialize copy",
                                  "construct copy", "load copy"}));
}

// --- mouse and key events -------------------------------------------------------------------

struct InputCase {
    const char* name;
    std::vector<std::string> steps;
    Traces expected;
};

class ClipInputEvents : public testing::TestWithParam<InputCase> {};

// Clip "a" sits under the pointer's path, "b" far away; "c" has only handler functions given
// by the frame script. Every clip that handles an event hears it, in depth order.
TEST_P(ClipInputEvents, ReachEveryClipThatHandlesThem) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t clip = cliptest::squareClip(m, 20);
    const auto handlers = [](Place p, const std::string& name) {
        return p.named(name)
            .onClipEvent(ev::MouseDown, traceOf(name + " mouseDown").build())
            .onClipEvent(ev::MouseUp, traceOf(name + " mouseUp").build())
            .onClipEvent(ev::MouseMove, traceOf(name + " mouseMove").build())
            .onClipEvent(ev::KeyDown, traceOf(name + " keyDown").build())
            .onClipEvent(ev::KeyUp, traceOf(name + " keyUp").build())
            .onClipEvent(ev::KeyPress, traceOf(name + " key x").build(), 'x')
            .onClipEvent(ev::KeyPress, traceOf(name + " key enter").build(), 13);
    };
    m.place(handlers(Place::add(1, clip).withMatrix(Matrix::translate(200, 200)), "a"));
    m.place(handlers(Place::add(2, clip).withMatrix(Matrix::translate(6000, 6000)), "b"));
    m.place(Place::add(3, clip).named("c"));
    ActionAssembler script;
    cliptest::setHandler(script, "c", "onMouseDown", cliptest::traceWithName("down in "));
    cliptest::setHandler(script, "c", "onMouseUp", cliptest::traceWithName("up in "));
    cliptest::setHandler(script, "c", "onMouseMove", cliptest::traceWithName("move in "));
    script.op(op::Stop);
    builder::addDoAction(m, script);
    m.showFrame();

    buttontest::Running run(m);
    run.take();
    for (const auto& s : GetParam().steps) cliptest::step(run, s);
    EXPECT_EQ(run.take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ClipInputEvents,
    testing::Values(
        InputCase{
            "PointerMovesAnywhere", {"move 300 5"}, {"a mouseMove", "b mouseMove", "move in c"}},
        InputCase{"APressAndAReleaseOverNoClip",
                  {"down", "up"},
                  {"a mouseDown", "b mouseDown", "down in c", "a mouseUp", "b mouseUp", "up in c"}},
        InputCase{"AStandingPointerDoesNotMove",
                  {"move 15 15", "move 15 15"},
                  {"a mouseMove", "b mouseMove", "move in c"}},
        InputCase{"KeyPressHandlersWaitForTheirKey",
                  {"key x", "key y", "key 13", "keyup y"},
                  {"a keyDown", "b keyDown", "a key x", "b key x", "a keyDown", "b keyDown",
                   "a keyDown", "b keyDown", "a key enter", "b key enter", "a keyUp", "b keyUp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- onEnterFrame from scripts ----------------------------------------------------------------

TEST(ClipEnterFrameHandler, RunsEachTickUntilItDeletesItself) {
    builder::MovieBuilder m({.version = 6});
    m.place(Place::add(1, cliptest::squareClip(m, 10)).named("a"));
    // this.n += 1; trace(this.n); if (!(this.n < 3)) delete this.onEnterFrame;
    ActionAssembler body;
    body.push("this").op(op::GetVariable).push("n");
    cliptest::pushMember(body, "this", "n").push(1).op(op::Add2).op(op::SetMember);
    cliptest::pushMember(body, "this", "n").op(op::Trace);
    cliptest::pushMember(body, "this", "n").push(3).op(op::Less2).branchIfTrue("keep");
    body.push("this").op(op::GetVariable).push("onEnterFrame").op(op::Delete).op(op::Pop);
    body.label("keep");
    ActionAssembler script;
    script.push("a").op(op::GetVariable).push("n").push(0).op(op::SetMember);
    cliptest::setHandler(script, "a", "onEnterFrame", body);
    script.op(op::Stop);
    builder::addDoAction(m, script);
    m.showFrame();

    buttontest::Running run(m);
    // The movie stands still, yet the handler needs the ticks.
    EXPECT_TRUE(run.player->needsTicks());
    std::vector<Traces> ticks;
    for (int i = 0; i < 4; ++i) {
        run.player->tick();
        ticks.push_back(run.take());
    }
    EXPECT_EQ(ticks, (std::vector<Traces>{{"1"}, {"2"}, {"3"}, {}}));
    EXPECT_FALSE(run.player->needsTicks());
}

TEST(ClipEnterFrameHandler, RunsBeforeTheFrameScriptsOfItsTick) {
    builder::MovieBuilder m({.version = 6});
    m.place(Place::add(1, cliptest::squareClip(m, 10)).named("a"));
    ActionAssembler first;
    cliptest::setHandler(first, "_root", "onEnterFrame", traceOf("root enter"));
    cliptest::setHandler(first, "a", "onEnterFrame", traceOf("a enter"));
    builder::addDoAction(m, first);
    m.showFrame();
    builder::addDoAction(m, traceOf("frame 2"));
    m.showFrame();
    buttontest::Running run(m);
    run.player->tick();
    EXPECT_EQ(run.take(), (Traces{"root enter", "a enter", "frame 2"}));
}

// --- _xmouse and _ymouse ------------------------------------------------------------------------

struct MouseCase {
    const char* name;
    Matrix outer;  // the clip holding "a"; identity for a clip right on the stage
    Matrix placement;
    double pointerX, pointerY;  // stage pixels
    std::string expected;       // "x,y" in a's pixels
};

class ClipMouseProperties : public testing::TestWithParam<MouseCase> {};

TEST_P(ClipMouseProperties, GiveThePointerInTheClipsOwnPixels) {
    const MouseCase& c = GetParam();
    builder::MovieBuilder m({.version = 6});
    ActionAssembler show;
    cliptest::pushMember(show, "this", "_xmouse").push(",").op(op::Add2);
    cliptest::pushMember(show, "this", "_ymouse").op(op::Add2).op(op::Trace);
    builder::SpriteBuilder holder;
    holder.place(Place::add(1, cliptest::squareClip(m, 10))
                     .named("a")
                     .withMatrix(c.placement)
                     .onClipEvent(ev::MouseMove, show.build()));
    holder.showFrame();
    m.place(Place::add(1, m.defineSprite(holder)).named("holder").withMatrix(c.outer));
    m.showFrame();
    buttontest::Running run(m);
    run.step("move " + std::to_string(c.pointerX) + " " + std::to_string(c.pointerY));
    EXPECT_EQ(run.take(), Traces{c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ClipMouseProperties,
    testing::Values(
        MouseCase{"Moved", {}, Matrix::translate(2000, 1000), 130, 80, "30,30"},
        MouseCase{"ScaledAndMoved", {}, {2, 0, 0, 4, 2000, 800}, 140, 80, "20,10"},
        MouseCase{"Turned", {}, {0, 1, -1, 0, 4000, 0}, 150, 30, "30,50"},
        MouseCase{"InsideAScaledClip", Matrix::scale(2, 2), Matrix::translate(200, 200), 60, 40,
                  "20,10"},
        MouseCase{"LeftOfAndAboveTheClip", {}, Matrix::translate(2000, 2000), 50, 70, "-50,-30"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
