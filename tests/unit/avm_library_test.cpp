// Library methods that need the stage or watch the script's own objects: hitTest against points
// and other clips, registerClass for clips placed later, watch and unwatch.
#include <gtest/gtest.h>

#include "avm_clip_support.h"
#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
using builder::Matrix;
using builder::Place;
using Traces = std::vector<std::string>;
namespace op = builder::op;
namespace ev = builder::clip_event;

// trace(clip.hitTest(args...)) with the arguments given as push values, last first.
void traceHitTest(ActionAssembler& a, const std::string& clip,
                  const std::vector<builder::PushValue>& args) {
    for (auto v = args.rbegin(); v != args.rend(); ++v) a.push(*v);
    a.push(static_cast<int>(args.size())).push(clip).op(op::GetVariable).push("hitTest");
    a.op(op::CallMethod).op(op::Trace);
}

TEST(AvmLibrary, HitTestTakesPointsWithAndWithoutTheShapeAndOtherClips) {
    builder::MovieBuilder m({.version = 6});
    // "a" at (100, 100): two 40-pixel squares at its corners (0, 0) and (60, 60), so its box is
    // 100 pixels wide with empty corners. "b" overlaps the box, "c" lies far away.
    const uint16_t square = buttontest::square(m, 40, {200, 0, 0});
    builder::SpriteBuilder corners;
    corners.place(Place::add(1, square));
    corners.place(Place::add(2, square).withMatrix(Matrix::translate(1200, 1200)));
    corners.showFrame();
    const uint16_t clip = m.defineSprite(corners);
    m.place(Place::add(1, clip).named("a").withMatrix(Matrix::translate(2000, 2000)));
    m.place(Place::add(2, clip).named("b").withMatrix(Matrix::translate(3800, 3800)));
    m.place(Place::add(3, clip).named("c").withMatrix(Matrix::translate(8000, 1000)));
    struct Case {
        std::string clip;
        std::vector<builder::PushValue> args;
        bool expected;
    };
    using builder::PushValue;
    const std::string ref = "\x01";  // stands for a reference to clip "b", pushed below
    const Case cases[] = {
        {"a", {110, 110}, true},               // on the first square
        {"a", {150, 110}, true},               // in the box, off both squares
        {"a", {150, 110, false}, true},        //   the same, the shape flag given as false
        {"a", {150, 110, true}, false},        //   ... but not on what the clip draws
        {"a", {180, 180, true}, true},         // on the second square
        {"a", {250, 250}, false},              // outside the box
        {"a", {ref}, true},                    // the boxes of "a" and "b" overlap
        {"a", {PushValue("_root.c")}, false},  // "c" is far away, given by its path
        {"c", {PushValue("_root.b")}, false},
    };
    ActionAssembler a;
    std::string expected;
    for (const Case& c : cases) {
        if (!c.args.empty() && std::holds_alternative<std::string>(c.args[0]) &&
            std::get<std::string>(c.args[0]) == ref) {
            a.push("b").op(op::GetVariable).push(1).push(c.clip).op(op::GetVariable);
            a.push("hitTest").op(op::CallMethod).op(op::Trace);
        } else {
            traceHitTest(a, c.clip, c.args);
        }
        expected += std::string(expected.empty() ? "" : "|") + (c.expected ? "true" : "false");
    }
    builder::addDoAction(m, a.op(op::Stop));
    m.showFrame();
    buttontest::Running run(m);
    std::string got;
    for (const auto& t : run.take()) got += (got.empty() ? "" : "|") + t;
    EXPECT_EQ(got, expected);
}

TEST(AvmLibrary, RegisterClassMakesClipsOfTheSymbolPlacedLaterInstancesOfTheClass) {
    for (int version : {6, 7}) {
        SCOPED_TRACE(version);
        builder::MovieBuilder m({.version = static_cast<uint8_t>(version)});
        const uint16_t widget = cliptest::squareClip(m, 10);
        m.exportAsset(widget, "Widget");
        ActionAssembler ctor;  // trace("ctor " + this.label + " " + this._name)
        ctor.push("ctor ").push("this").op(op::GetVariable).push("label").op(op::GetMember);
        ctor.op(op::Add2).push(" ").op(op::Add2);
        cliptest::pushMember(ctor, "this", "_name").op(op::Add2).op(op::Trace);
        ActionAssembler f1;
        f1.defineFunction("Widget", {}, ctor);
        f1.push("Widget").op(op::GetVariable).push("prototype").op(op::GetMember).push("hello");
        f1.defineFunction("", {}, cliptest::traceWithName("hello ")).op(op::SetMember);
        // Object.registerClass("Widget", Widget), and its answer
        f1.push("Widget").op(op::GetVariable).push("Widget").push(2).push("Object");
        f1.op(op::GetVariable).push("registerClass").op(op::CallMethod).op(op::Trace);
        builder::addDoAction(m, f1);
        m.showFrame();
        // Frame 2: the clip, whose initialize record sets what the constructor reads.
        ActionAssembler init;
        init.push("this").op(op::GetVariable).push("label").push("L").op(op::SetMember);
        ActionAssembler load;
        load.push("load").op(op::Trace);
        load.push(0).push("this").op(op::GetVariable).push("hello").op(op::CallMethod).op(op::Pop);
        load.push("this").op(op::GetVariable);
        load.push("_root").op(op::GetVariable).push("Widget").op(op::GetMember);
        load.op(op::InstanceOf).op(op::Trace);
        m.place(Place::add(1, widget)
                    .named("w")
                    .clipEventsFor(static_cast<uint8_t>(version))
                    .onClipEvent(ev::Initialize, init.build())
                    .onClipEvent(ev::Load, load.build()));
        builder::addDoAction(m, ActionAssembler().op(op::Stop));
        m.showFrame();
        buttontest::Running run(m);
        run.player->tick();
        EXPECT_EQ(run.take(), (Traces{"true", "ctor L w", "load", "hello w", "true"}));
    }
}

TEST(AvmLibrary, WatchCallsTheWatcherWithOldAndNewValueUntilUnwatched) {
    avmtest::Harness h(6);
    // function (name, old, now, data) { trace(name + " " + old + " " + now + " " + data);
    //                                    this[name] = -1; return now * 2; }
    ActionAssembler watcher;
    watcher.push("name").op(op::GetVariable);
    for (const char* p : {"old", "now", "data"})
        watcher.push(" ").op(op::Add2).push(p).op(op::GetVariable).op(op::Add2);
    watcher.op(op::Trace);
    watcher.push("this").op(op::GetVariable).push("name").op(op::GetVariable).push(-1);
    watcher.op(op::SetMember);
    watcher.push("now").op(op::GetVariable).push(2).op(op::Multiply).op(op::Return);
    ActionAssembler a;
    a.defineFunction("w", {"name", "old", "now", "data"}, watcher);
    a.push("o").push(0).op(op::InitObject).op(op::SetVariable);
    // o.watch("v", w, "u")
    a.push("u").push("w").op(op::GetVariable).push("v").push(3).push("o").op(op::GetVariable);
    a.push("watch").op(op::CallMethod).op(op::Trace);
    for (int v : {1, 5}) a.push("o").op(op::GetVariable).push("v").push(v).op(op::SetMember);
    a.push("o").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    // o.unwatch("v"); o.v = 7
    a.push("v").push(1).push("o").op(op::GetVariable).push("unwatch").op(op::CallMethod);
    a.op(op::Trace);
    a.push("o").op(op::GetVariable).push("v").push(7).op(op::SetMember);
    a.push("o").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    // A timeline variable set by name: this.watch("score", w); score = 3
    a.pushUndefined().push("w").op(op::GetVariable).push("score").push(3).push("this");
    a.op(op::GetVariable).push("watch").op(op::CallMethod).op(op::Pop);
    a.push("score").push(3).op(op::SetVariable);
    a.push("score").op(op::GetVariable).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    // Version 6 writes undefined as an empty string.
    EXPECT_EQ(h.traceText(), "true|v  1 u|v 2 5 u|10|true|7|score  3 |6");
    EXPECT_TRUE(h.host.stopped.empty());
}

TEST(AvmLibrary, GetBytesCountsTheMovieFilesBytesForEveryClip) {
    builder::MovieBuilder m({.version = 6});
    m.place(Place::add(1, cliptest::squareClip(m, 10)).named("a"));
    ActionAssembler a;
    for (const char* clip : {"_root", "a"}) {
        for (const char* method : {"getBytesLoaded", "getBytesTotal"}) {
            a.push(0).push(clip).op(op::GetVariable).push(method).op(op::CallMethod);
            a.op(op::Trace);
        }
    }
    builder::addDoAction(m, a.op(op::Stop));
    m.showFrame();
    const std::string size = std::to_string(m.build().size());
    buttontest::Running run(m);
    EXPECT_EQ(run.take(), (Traces{size, size, size, size}));
}

}  // namespace
