// Timeline control through the host interface: targets in slash and dot syntax, properties,
// clip duplication and dragging, WaitForFrame, Call, host commands and URLs.
#include <gtest/gtest.h>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

// A root holding clip a of three frames, which holds clip b of five. The label end names b's last
// frame, so a jump to it is logged as goto 5.
struct Nested : avmtest::Harness {
    Nested() : Harness(6) {
        a = root->add("a", 3);
        b = a->add("b", 5);
        b->labels["end"] = 5;
    }
    std::shared_ptr<avmtest::FakeClip> a, b;
};

// Puts a bar between lines, so a and b become a|b and a whole log fits in one comparison.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "|") + l;
    return out;
}

// Each statement names its target in another way, and the host's log shows which clip was reached.
TEST(AvmTimeline, ControlReachesNestedClipsByPath) {
    Nested h;
    ActionAssembler s;
    // gotoFrame counts from 0, so 1 is logged as goto 2. The empty target returns to the root,
    // which is why Stop is logged for the slash alone.
    s.setTarget("/a/b").gotoFrame(1).op(op::Play).setTarget("").op(op::Stop);
    // The part before the colon picks the clip and the part after it the label, all without
    // changing the current target. The true flag means play after the jump.
    s.push("/a/b:end").gotoFrame2(true);
    // The two dots are taken relative to the current target a/b, so nextFrame lands on a.
    s.setTarget("a/b").push("..").op(op::SetTarget2).op(op::NextFrame).setTarget("");
    // Called as a method, gotoAndStop counts from 1, so 4 is logged as goto 4.
    s.push(4)
        .push(1)
        .push("_root.a.b")
        .op(op::GetVariable)
        .push("gotoAndStop")
        .op(op::CallMethod)
        .op(op::Pop);
    s.push("_level0/a").op(op::SetTarget2).op(op::PrevFrame).setTarget("");
    // Nothing is logged for this line: the root has no parent, so the target is not found and both
    // jumps are dropped.
    s.setTarget("_parent.a").goToLabel("missing").goToLabel("start").setTarget("");
    // An unknown target swallows the command; Play does not fall back to the root.
    s.setTarget("nowhere").op(op::Play).setTarget("");
    // SetTarget2 takes a clip object here, not a path. The frame number 2 is pushed afterwards for
    // gotoFrame2, whose false flag means stop.
    s.push("a")
        .op(op::GetVariable)
        .push("b")
        .op(op::GetMember)
        .op(op::SetTarget2)
        .push(2)
        .gotoFrame2(false);
    ASSERT_TRUE(h.run(s));
    EXPECT_EQ(
        joined(h.host.log->lines),
        "/a/b: goto 2 stop|/a/b: play|/: stop|/a/b: goto 5 play|/a: nextFrame|/a/b: goto 4 stop|"
        "/a: prevFrame|/a/b: goto 2 stop");
}

TEST(AvmTimeline, VariablesAndPropertiesByPath) {
    Nested h;
    // Set by hand so that reading _currentframe gives 3, which cannot be mistaken for the starting
    // frame.
    h.b->current = 3;
    ActionAssembler s;
    s.push("/a/b:score").push(10).op(op::SetVariable);
    s.push("_root.a.b.score").op(op::GetVariable).op(op::Trace);
    // The variable was set on b, so the bare name, looked up from the root, must be undefined.
    s.push("score").op(op::GetVariable).op(op::TypeOf).op(op::Trace);
    // The property index arrives as a float, and 4.0 has to select the same property as a whole 4.
    s.push("/a/b")
        .push(builder::PushValue(4.0f))
        .op(op::GetProperty)
        .op(op::Trace);                                         // _currentframe
    s.push("a/b").push(11).op(op::GetProperty).op(op::Trace);   // _target
    s.push("/a/b").push(13).op(op::GetProperty).op(op::Trace);  // _name
    // Property 0 is the one read back below as _x, so the value 25 written by number is seen by
    // name.
    s.push("/a").push(0).push(25).op(op::SetProperty);
    s.push("/a").push(4).push(9).op(op::SetProperty);  // read-only
    s.push("_root.a").op(op::GetVariable).push("_x").op(op::GetMember).op(op::Trace);
    // TargetPath gives the dotted form, _level0.a.b, where _target above gave /a/b for the same
    // clip.
    s.push("_root.a.b").op(op::GetVariable).op(op::TargetPath).op(op::Trace);
    s.push("_root.a.b").op(op::GetVariable).push("_parent").op(op::GetMember).op(op::Trace);
    s.push("_root.a.b").op(op::GetVariable).push("_totalframes").op(op::GetMember).op(op::Trace);
    ASSERT_TRUE(h.run(s));
    EXPECT_EQ(h.traceText(), "10|undefined|3|/a/b|b|25|_level0.a.b|_level0.a|5");
    // The attempt to write frame 9 to property 4 left the clip where it was.
    EXPECT_EQ(h.a->current, 1);
}

TEST(AvmTimeline, CloneRemoveAndDragReachTheHost) {
    Nested h;
    ActionAssembler s;
    // Source, new name and depth are pushed in that order, as the logged line shows.
    s.push("/a").push("copy").push(3).op(op::CloneSprite);
    s.push("/a/b").op(op::RemoveSprite);
    // The four bounds lie deepest, below the flag 1 that says they are there, the lock flag 0 and
    // the target on top.
    s.push({builder::PushValue(1), builder::PushValue(2), builder::PushValue(3),
            builder::PushValue(4)});
    s.push(1).push(0).push("/a").op(op::StartDrag);
    // With the bounds flag at 0 no rectangle is pushed; the 1 above it asks for a locked drag.
    s.push(0).push(1).push("/a/b").op(op::StartDrag).op(op::EndDrag);
    ASSERT_TRUE(h.run(s));
    EXPECT_EQ(
        joined(h.host.log->lines),
        "/a: clone as copy at 3|/a/b: remove|/a: drag bounded 1,2,3,4|/a/b: drag locked|endDrag");
}

TEST(AvmTimeline, WaitForFrameSkipsWhileFramesAreMissing) {
    // With 2 frames loaded both waits must skip, and with 10 neither does.
    for (int loaded : {2, 10}) {
        avmtest::Harness h(6);
        h.root->loaded = loaded;
        ActionAssembler s;
        // The second number counts actions to skip. Two covers pushing a and tracing it, so b is
        // traced in either case.
        s.waitForFrame(4, 2).push("a").op(op::Trace).push("b").op(op::Trace);
        // This form takes the frame from the stack, so its skip count starts after the wait itself
        // and covers the push and trace of c.
        s.push(5).waitForFrame2(2).push("c").op(op::Trace);
        s.push("after").op(op::Trace);
        ASSERT_TRUE(h.run(s));
        EXPECT_EQ(h.traceText(), loaded == 2 ? "b|after" : "a|b|c|after") << loaded;
    }
}

TEST(AvmTimeline, CallRunsAnotherFramesScriptWithoutMovingThePlayhead) {
    avmtest::Harness h(6);
    ActionAssembler frame3;
    frame3.push("in frame 3").op(op::Trace);
    // Scripts and labels are keyed by frame number counted from 1, the same numbers that Call is
    // given.
    h.root->actions[3] = frame3.build();
    h.root->labels["three"] = 3;
    ActionAssembler s;
    // Frame 3 is called by number and then by label, giving two equal traces. Frame 9 has no
    // script, so that call does nothing and the script goes on.
    s.push(3).op(op::Call).push("three").op(op::Call).push(9).op(op::Call).push("after").op(
        op::Trace);
    ASSERT_TRUE(h.run(s));
    EXPECT_EQ(h.traceText(), "in frame 3|in frame 3|after");
    // An empty log means no goto, play or stop reached the host.
    EXPECT_TRUE(h.host.log->lines.empty());
}

TEST(AvmCommands, FsCommandsArriveAtTheRequestInOrder) {
    avmtest::Harness h(6);
    ActionAssembler s;
    s.push("before").op(op::Trace);
    s.getUrl("FSCommand:quit", "");
    // fscommand("full" + "screen", "tr" + "ue") as a compiler writes it with computed strings.
    s.push("FSCommand:").push("full").push("screen").op(op::StringAdd).op(op::StringAdd);
    s.push("tr").push("ue").op(op::Add2).getUrl2(0);
    s.push("between").op(op::Trace);
    // The prefix is matched without regard to case, as this line and the next show.
    s.getUrl("fscommand:exec", "helper.sh");
    s.getUrl("FSCOMMAND:showmenu", "false");
    s.getUrl("http://example.com/", "_blank");
    s.push("https://example.com/x").push("").getUrl2(0);
    s.getUrl("mailto:someone@example.com", "");
    // The ftp and javascript addresses, and the bare FSCommand without a colon, must leave no
    // event at all.
    s.getUrl("ftp://example.com/", "");
    s.getUrl("javascript:alert(1)", "");
    s.getUrl("FSCommand", "not a command");
    ASSERT_TRUE(h.run(s));
    EXPECT_EQ(
        joined(h.host.events),
        "trace before|command quit|command fullscreen|trace between|command exec|command showmenu|"
        "url http://example.com/|url https://example.com/x|url mailto:someone@example.com");
    using P = std::pair<std::string, std::string>;
    // The event lines carry only the command names, so the arguments are checked here.
    EXPECT_EQ(
        h.host.commands,
        (std::vector<P>{
            {"quit", ""}, {"fullscreen", "true"}, {"exec", "helper.sh"}, {"showmenu", "false"}}));
    EXPECT_EQ(h.host.urls.front(), (P{"http://example.com/", "_blank"}));
}

TEST(AvmCommands, MovieBuiltInCodeRunsFrameByFrame) {
    builder::MovieBuilder m({.version = 6});
    ActionAssembler f1, f2;
    f1.push("frame 1").op(op::Trace).getUrl("FSCommand:fullscreen", "true");
    f2.push("frame 2").op(op::Trace).getUrl("FSCommand:quit", "");
    builder::addDoAction(m, f1);
    m.showFrame();
    builder::addDoAction(m, f2);
    m.showFrame();
    // The movie is built compressed and parsed again, so the scripts that run are those read from
    // the file.
    const auto file = swf::MovieFile::parse(m.build(builder::Compression::Zlib));
    const auto frames = avmtest::frameScripts(file, 30);
    ASSERT_EQ(frames.size(), 2u);
    avmtest::Harness h(file.version);
    // Frames are run by hand in order, each script with the root as its clip; no playhead is
    // involved.
    for (const auto& frame : frames) {
        h.vm.newFrame();
        for (const auto& script : frame) EXPECT_TRUE(h.vm.runActions(script, h.root));
    }
    EXPECT_EQ(joined(h.host.events), "trace frame 1|command fullscreen|trace frame 2|command quit");
}

TEST(AvmEvents, HandlersAreCalledAsMethodsOfTheClip) {
    avmtest::Harness h(6);
    ActionAssembler handler;  // trace(this._name + " entered"); count++
    // The member read is _target, which for the root is a slash, hence the trace / entered.
    handler.push("this")
        .op(op::GetVariable)
        .push("_target")
        .op(op::GetMember)
        .push(" entered")
        .op(op::Add2);
    // The name count is pushed twice: GetVariable uses up the upper one, and the lower one waits
    // for SetVariable to store the increased value.
    handler.op(op::Trace)
        .push("count")
        .push("count")
        .op(op::GetVariable)
        .op(op::Increment)
        .op(op::SetVariable);
    ActionAssembler s;
    s.push("count").push(0).op(op::SetVariable);
    s.push("this")
        .op(op::GetVariable)
        .push("onEnterFrame")
        .defineFunction("", {}, handler)
        .op(op::SetMember);
    ASSERT_TRUE(h.run(s));
    const auto self = h.vm.clipObject(h.root);
    h.vm.callMethod(swf::avm::Value(self), "onEnterFrame", {});
    h.vm.callMethod(swf::avm::Value(self), "onEnterFrame", {});
    // Calling a handler the clip does not have is harmless: no trace is added and count stays at
    // 2.
    h.vm.callMethod(swf::avm::Value(self), "onMissing", {});
    EXPECT_EQ(h.traceText(), "/ entered|/ entered");
    EXPECT_EQ(h.var("count"), "2");
}

}  // namespace
