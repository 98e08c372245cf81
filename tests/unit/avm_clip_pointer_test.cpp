// Clips with button-like handlers take the pointer on their own content as buttons do: the same
// transitions, given either as handler functions from scripts or as clip action records.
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

enum class Given { ByScript, ByClipActions };

struct Handler {
    uint32_t event;
    const char* function;
};
constexpr Handler kHandlers[] = {
    {ev::Press, "onPress"},
    {ev::Release, "onRelease"},
    {ev::ReleaseOutside, "onReleaseOutside"},
    {ev::RollOver, "onRollOver"},
    {ev::RollOut, "onRollOut"},
    {ev::DragOver, "onDragOver"},
    {ev::DragOut, "onDragOut"},
};

// Clip "a": a 100-pixel square at (100, 100) whose handlers trace "<function> a".
buttontest::Running clipButtonMovie(Given given) {
    builder::MovieBuilder m({.version = 6});
    Place place = Place::add(1, cliptest::squareClip(m, 100))
                      .named("a")
                      .withMatrix(Matrix::translate(2000, 2000));
    ActionAssembler script;
    for (const Handler& h : kHandlers) {
        const ActionAssembler body = cliptest::traceWithName(std::string(h.function) + " ");
        if (given == Given::ByClipActions)
            place.onClipEvent(h.event, body.build());
        else
            cliptest::setHandler(script, "a", h.function, body);
    }
    m.place(place);
    builder::addDoAction(m, script.op(op::Stop));
    m.showFrame();
    return buttontest::Running(m);
}

struct PointerCase {
    const char* name;
    std::vector<std::string> steps;
    Traces expected;
    bool handAtTheEnd;  // the pointer shows as over something that reacts
};

class ClipAsButton : public testing::TestWithParam<std::tuple<Given, PointerCase>> {};

TEST_P(ClipAsButton, GoesThroughTheButtonTransitions) {
    const auto& [given, c] = GetParam();
    buttontest::Running run = clipButtonMovie(given);
    run.take();
    for (const auto& s : c.steps) cliptest::step(run, s);
    EXPECT_EQ(run.take(), c.expected);
    EXPECT_EQ(run.player->pointerOverButton(), c.handAtTheEnd);
}

const std::string in = "move 150 150", out = "move 20 20";

INSTANTIATE_TEST_SUITE_P(
    Steps, ClipAsButton,
    testing::Combine(
        testing::Values(Given::ByScript, Given::ByClipActions),
        testing::Values(
            PointerCase{"OverAndAway", {in, out}, {"onRollOver a", "onRollOut a"}, false},
            PointerCase{"PressAndRelease",
                        {in, "down", "up"},
                        {"onRollOver a", "onPress a", "onRelease a"},
                        true},
            PointerCase{"ReleaseOutside",
                        {in, "down", out, "up"},
                        {"onRollOver a", "onPress a", "onDragOut a", "onReleaseOutside a"},
                        false},
            PointerCase{"DragOutAndBackIn",
                        {in, "down", out, in, "up"},
                        {"onRollOver a", "onPress a", "onDragOut a", "onDragOver a", "onRelease a"},
                        true},
            // Pressed elsewhere: nothing until the release, then the pointer is simply over it.
            PointerCase{"APressBesideTheClipIsNotItsOwn",
                        {out, "down", in, "up"},
                        {"onRollOver a"},
                        true})),
    [](const auto& info) {
        const bool script = std::get<0>(info.param) == Given::ByScript;
        return std::string(std::get<1>(info.param).name) + (script ? "ByScript" : "ByClipActions");
    });

// The case most movies use: one onRelease given by the frame script, and a clip beside it with
// no such handler that stays out of the pointer's way.
TEST(ClipAsButton, AnOnReleaseFromAFrameScriptIsEnoughAndOthersStayPassive) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t clip = cliptest::squareClip(m, 100);
    m.place(Place::add(1, clip).named("a").withMatrix(Matrix::translate(2000, 2000)));
    m.place(Place::add(2, clip).named("b").withMatrix(Matrix::translate(4000, 0)));
    ActionAssembler script;
    cliptest::setHandler(script, "a", "onRelease", cliptest::traceWithName("released "));
    builder::addDoAction(m, script.op(op::Stop));
    m.showFrame();
    buttontest::Running run(m);

    run.step("move 250 50");  // over b only
    EXPECT_FALSE(run.player->pointerOverButton());
    run.step("move 150 150");
    EXPECT_TRUE(run.player->pointerOverButton());
    for (const char* s : {"down", "up"}) run.step(s);
    EXPECT_EQ(run.take(), Traces{"released a"});
}

// Taking the pointer follows the handlers: deleting onRelease makes the clip passive again.
TEST(ClipAsButton, StopsTakingThePointerWhenItsHandlerIsDeleted) {
    builder::MovieBuilder m({.version = 6});
    m.place(Place::add(1, cliptest::squareClip(m, 100)).named("a"));
    ActionAssembler release;
    release.push("released").op(op::Trace);
    release.push("this").op(op::GetVariable).push("onRelease").op(op::Delete).op(op::Pop);
    ActionAssembler script;
    cliptest::setHandler(script, "a", "onRelease", release);
    builder::addDoAction(m, script.op(op::Stop));
    m.showFrame();
    buttontest::Running run(m);
    for (const char* s : {"move 50 50", "down", "up", "move 60 60", "down", "up"}) run.step(s);
    EXPECT_EQ(run.take(), Traces{"released"});
    EXPECT_FALSE(run.player->pointerOverButton());
}

}  // namespace
