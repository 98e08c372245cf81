// What button actions do and where they run: key conditions, the first button kind's release
// list and colour transform, the holding timeline as target, gotos running their frame's
// scripts at once, and drags following the pointer.
#include <gtest/gtest.h>

#include "engine_button_support.h"
#include "engine_test_support.h"

namespace {

using builder::ActionAssembler;
using builder::ButtonBuilder;
namespace bc = builder::button_cond;
namespace op = builder::op;
using buttontest::traceOf;

TEST(ButtonActions, KeyConditionsRunForTheirKeyOnly) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t sq = buttontest::square(m, 10, {0, 0, 0});
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, sq, 1)
        .onKey('a', traceOf("a"))
        .onKey(13, traceOf("enter"))
        .on(bc::Press, traceOf("press"));
    // Placed 200 pixels from the origin, with no pointer step in the test. Key conditions need no
    // pointer over the button.
    m.place(builder::Place::add(1, builder::defineButton(m, b))
                .withMatrix(builder::Matrix::translate(4000, 4000)));
    m.showFrame();
    buttontest::Running run(m);
    // 'b' has no handler, and 0 and 300 must pass without effect. The second 'a' shows that a
    // condition can fire again, and no key sets off the press action.
    for (int key : std::vector<int>{'a', 'b', 13, 0, 300, 'a'}) run.player->keyPress(key);
    EXPECT_EQ(run.take(), (std::vector<std::string>{"a", "enter", "a"}));
}

TEST(ButtonActions, FirstButtonKindRunsItsListOnReleaseWithItsColourTransform) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t sq = buttontest::square(m, 100, {200, 100, 0});
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, sq, 1);
    const uint16_t id = builder::defineButton1(m, b, traceOf("released"));
    // Factors are in 256ths and start out neutral. Red becomes 200 * 128 / 256 = 100, green stays
    // 100 and blue becomes 0 + 50.
    builder::ColorTransform half;
    half.rMul = 128;
    half.bAdd = 50;
    builder::defineButtonCxform(m, id, half);
    m.place(builder::Place::add(1, id));
    m.showFrame();
    buttontest::Running run(m);
    // The 24 characters compared end inside the alpha value, so its last digit is not checked.
    EXPECT_EQ(enginetest::record(*run.player).at(1).substr(0, 24), "fill solid 100/100/50/25");
    for (const char* s : {"move 50 50", "down"}) run.step(s);
    // Pressing alone must run nothing, as this kind of button has one list and it belongs to the
    // release.
    EXPECT_TRUE(run.take().empty());
    run.step("up");
    EXPECT_EQ(run.take(), std::vector<std::string>{"released"});
}

TEST(ButtonActions, RunInTheHoldingTimelineAndRunTheFramesTheyGoTo) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t sq = buttontest::square(m, 100, {0, 0, 0});
    ActionAssembler press;
    press.push("").push(11).op(op::GetProperty).op(op::Trace);  // _target of the current clip
    // Frames count from 0 here, so this goes to the second frame, whose script has to run as part
    // of the same press.
    press.gotoFrame(1);
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, sq, 1).on(bc::Press, press);
    const uint16_t button = builder::defineButton(m, b);
    builder::SpriteBuilder inner;
    inner.place(builder::Place::add(1, button));
    // Holds the sprite on its first frame. Without it the sprite could play on, and the second
    // trace would not prove that the goto ran the script.
    inner.doAction(ActionAssembler().op(op::Stop).build());
    inner.showFrame();
    inner.doAction(traceOf("inner frame 2").build());
    inner.showFrame();
    m.place(builder::Place::add(1, m.defineSprite(inner)).named("holder"));
    m.showFrame();
    buttontest::Running run(m);
    for (const char* s : {"move 50 50", "down"}) run.step(s);
    EXPECT_EQ(run.take(), (std::vector<std::string>{"/holder", "inner frame 2"}));
}

TEST(ButtonActions, DragsFollowThePointerWithinTheirBounds) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t sq = buttontest::square(m, 20, {0, 0, 0});
    builder::SpriteBuilder knob;
    knob.place(builder::Place::add(1, sq));
    knob.showFrame();
    const uint16_t knobId = m.defineSprite(knob);
    // Large enough that each pointer step up to the release stays on the button, so both press and
    // release reach it.
    const uint16_t area = buttontest::square(m, 400, {255, 255, 255});
    ActionAssembler press, release;
    // startDrag("knob", false, 0, 0, 200, 100)
    press.push(0).push(0).push(200).push(100).push(true).push(false).push("knob");
    press.op(op::StartDrag);
    release.op(op::EndDrag);
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, area, 1).on(bc::Press, press).on(bc::Release, release);
    m.place(builder::Place::add(1, builder::defineButton(m, b)));
    m.place(builder::Place::add(2, knobId).named("knob").withMatrix(
        builder::Matrix::translate(1000, 1000)));
    m.showFrame();
    buttontest::Running run(m);
    const swf::DisplayObject* k = run.player->root().childNamed("knob");
    ASSERT_NE(k, nullptr);
    for (const char* s : {"move 60 60", "down", "move 100 80"}) run.step(s);
    // The knob starts at 1000 twips, which is 50 pixels, 10 short of the pointer at the press. The
    // pointer at 100, 80 puts it at 90, 70.
    EXPECT_EQ(k->x(), 90);  // keeps the offset it had at the press
    EXPECT_EQ(k->y(), 70);
    run.step("move 390 390");
    // Less the offset the pointer asks for 380, 380, so both axes stop at their bounds.
    EXPECT_EQ(k->x(), 200);
    EXPECT_EQ(k->y(), 100);
    for (const char* s : {"up", "move 10 10"}) run.step(s);
    // Still dragging, the knob would have gone to 0, so an unchanged x shows that the release
    // ended the drag.
    EXPECT_EQ(k->x(), 200);
}

}  // namespace
