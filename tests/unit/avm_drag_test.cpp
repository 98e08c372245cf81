// Dragging clips from every kind of script: a clip's mouseDown event, a button's press, a frame
// script and a handler function. The clip follows the pointer with its offset or locked to its
// centre, inside the bounds it was given, and stays where it was dropped; `_droptarget` names the
// clip it was dropped on.
#include <gtest/gtest.h>

#include "avm_clip_support.h"

namespace {

using builder::ActionAssembler;
using builder::Matrix;
using builder::Place;
namespace op = builder::op;
namespace ev = builder::clip_event;

// startDrag(target, lock[, left, top, right, bottom]) with `target` already pushed by `pushTarget`.
ActionAssembler startDrag(const std::function<void(ActionAssembler&)>& pushTarget, bool lock,
                          std::optional<std::array<int, 4>> bounds = std::nullopt) {
    ActionAssembler a;
    if (bounds)
        for (int v : *bounds) a.push(v);
    a.push(bounds ? 1 : 0).push(lock ? 1 : 0);
    pushTarget(a);
    return a.op(op::StartDrag);
}

void pushThis(ActionAssembler& a) {
    a.push("this").op(op::GetVariable);
}
void pushCurrentTimeline(ActionAssembler& a) {
    a.push("");
}

// stopDrag(); trace(this._droptarget)
ActionAssembler stopAndTellDropTarget() {
    ActionAssembler a;
    a.op(op::EndDrag);
    cliptest::pushMember(a, "this", "_droptarget").op(op::Trace);
    return a;
}

enum class StartedBy { ClipEvent, Button, FrameScript, HandlerFunction };

struct DragCase {
    const char* name;
    StartedBy by;
    bool lock;
    std::optional<std::array<int, 4>> bounds;
    double xAfterMove, yAfterMove;  // the clip's position with the pointer at (250, 170)
};

// Depth 1: clip "target", a 100-pixel square at (300, 300). Depth 2: the dragged clip, a
// 100-pixel square at (100, 100), without an instance name unless a script needs one.
buttontest::Running dragMovie(const DragCase& c) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t square = cliptest::squareClip(m, 100);
    m.place(Place::add(1, square).named("target").withMatrix(Matrix::translate(6000, 6000)));
    const auto start =
        startDrag(c.by == StartedBy::ClipEvent ? pushThis : pushCurrentTimeline, c.lock, c.bounds);
    ActionAssembler rootScript;
    Place dragged = Place::add(2, square).withMatrix(Matrix::translate(2000, 2000));
    switch (c.by) {
        case StartedBy::ClipEvent:
            dragged.onClipEvent(ev::MouseDown, start.build());
            dragged.onClipEvent(ev::MouseUp, stopAndTellDropTarget().build());
            break;
        case StartedBy::Button: {
            // A clip holding a button that covers it: the button's actions run in the clip.
            builder::ButtonBuilder button;
            button.record(builder::ButtonBuilder::kAllStates, buttontest::square(m, 100, {}), 1)
                .on(builder::button_cond::Press, start)
                .on(builder::button_cond::Release, stopAndTellDropTarget());
            builder::SpriteBuilder holder;
            holder.place(Place::add(1, builder::defineButton(m, button)));
            holder.showFrame();
            dragged =
                Place::add(2, m.defineSprite(holder)).withMatrix(Matrix::translate(2000, 2000));
            break;
        }
        case StartedBy::FrameScript: {
            builder::SpriteBuilder self;
            self.place(Place::add(1, square));
            self.rawTag(12, start.build());  // DoAction in the clip's own frame 1
            self.showFrame();
            dragged = Place::add(2, m.defineSprite(self)).withMatrix(Matrix::translate(2000, 2000));
            dragged.onClipEvent(ev::MouseUp, stopAndTellDropTarget().build());
            break;
        }
        case StartedBy::HandlerFunction: {
            dragged.named("d");
            ActionAssembler body;
            if (c.bounds)
                for (auto v = c.bounds->rbegin(); v != c.bounds->rend(); ++v) body.push(*v);
            body.push(c.lock).push(c.bounds ? 5 : 1);
            body.push("this").op(op::GetVariable).push("startDrag").op(op::CallMethod).op(op::Pop);
            cliptest::setHandler(rootScript, "d", "onPress", body);
            ActionAssembler release;
            release.push(0).push("this").op(op::GetVariable).push("stopDrag");
            release.op(op::CallMethod).op(op::Pop);
            cliptest::pushMember(release, "this", "_droptarget").op(op::Trace);
            // Held in by its bounds, the clip may be left behind the pointer: the drop is then
            // a release outside.
            cliptest::setHandler(rootScript, "d", "onRelease", release);
            cliptest::setHandler(rootScript, "d", "onReleaseOutside", release);
            break;
        }
    }
    m.place(dragged);
    builder::addDoAction(m, rootScript.op(op::Stop));
    m.showFrame();
    return buttontest::Running(m);
}

class Drag : public testing::TestWithParam<DragCase> {};

TEST_P(Drag, FollowsThePointerAndStaysWhereDropped) {
    const DragCase& c = GetParam();
    buttontest::Running run = dragMovie(c);
    const swf::DisplayObject* clip = run.player->root().childAt(2);
    ASSERT_NE(clip, nullptr);
    for (const char* s : {"move 150 150", "down", "move 250 170"}) cliptest::step(run, s);
    EXPECT_DOUBLE_EQ(clip->x(), c.xAfterMove);
    EXPECT_DOUBLE_EQ(clip->y(), c.yAfterMove);
    // Dropped over "target"; moves after the release leave the clip where it is.
    for (const char* s : {"move 340 340", "up"}) cliptest::step(run, s);
    const double droppedX = clip->x(), droppedY = clip->y();
    cliptest::step(run, "move 20 20");
    EXPECT_EQ(clip->x(), droppedX);
    EXPECT_EQ(clip->y(), droppedY);
    if (!c.bounds) {
        EXPECT_EQ(run.take(), std::vector<std::string>{"/target"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Drag,
    testing::Values(
        // Unlocked: the clip keeps the offset it had from the pointer (50, 50).
        DragCase{"ClipEvent", StartedBy::ClipEvent, false, std::nullopt, 200, 120},
        DragCase{"Button", StartedBy::Button, false, std::nullopt, 200, 120},
        DragCase{"HandlerFunction", StartedBy::HandlerFunction, false, std::nullopt, 200, 120},
        // Locked: the clip's origin goes to the pointer, from the frame it starts on.
        DragCase{"FrameScriptLocked", StartedBy::FrameScript, true, std::nullopt, 250, 170},
        DragCase{"ClipEventLocked", StartedBy::ClipEvent, true, std::nullopt, 250, 170},
        // Bounds in the parent's pixels hold the clip in.
        DragCase{"ClipEventBounded", StartedBy::ClipEvent, true, std::array{0, 0, 200, 150}, 200,
                 150},
        DragCase{"HandlerFunctionBounded", StartedBy::HandlerFunction, false,
                 std::array{0, 0, 180, 400}, 180, 120}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
