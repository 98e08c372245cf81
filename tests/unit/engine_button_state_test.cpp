// The button state machine driven by synthetic pointer input: which condition actions run, in
// which order, and which state's characters show.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine_button_support.h"
#include "engine_test_support.h"

namespace {

using builder::ButtonBuilder;
namespace bc = builder::button_cond;
using buttontest::traceOf;

// A 100-pixel button at (100, 100) whose up, over and down states are red, green and blue, and
// whose every transition traces its name.
builder::MovieBuilder buttonMovie(bool menu) {
    // The hit record reuses the red square, and no other record carries the Hit state, so the area
    // that takes the pointer stays the same whichever colour is showing.
    builder::MovieBuilder m({.version = 6});
    const uint16_t red = buttontest::square(m, 100, {255, 0, 0});
    const uint16_t green = buttontest::square(m, 100, {0, 255, 0});
    const uint16_t blue = buttontest::square(m, 100, {0, 0, 255});
    ButtonBuilder b;
    b.trackAsMenu(menu)
        .record(ButtonBuilder::Up | ButtonBuilder::Hit, red, 1)
        .record(ButtonBuilder::Over, green, 1)
        .record(ButtonBuilder::Down, blue, 1);
    // Each condition gets a record of its own, so the trace list names exactly the transitions
    // that ran and one that ran twice shows up twice.
    const std::pair<uint16_t, const char*> names[] = {{bc::RollOver, "rollOver"},
                                                      {bc::RollOut, "rollOut"},
                                                      {bc::Press, "press"},
                                                      {bc::Release, "release"},
                                                      {bc::DragOut, "dragOut"},
                                                      {bc::DragOver, "dragOver"},
                                                      {bc::ReleaseOutside, "releaseOutside"},
                                                      {bc::MenuDragOver, "menuDragOver"},
                                                      {bc::MenuDragOut, "menuDragOut"}};
    for (const auto& [mask, name] : names) b.on(mask, traceOf(name));
    const uint16_t id = builder::defineButton(m, b);
    // 2000 twips are 100 pixels, so the square covers 100 to 200 on both axes in the pixel units
    // that Running::step takes.
    m.place(builder::Place::add(1, id).withMatrix(builder::Matrix::translate(2000, 2000)));
    m.showFrame();
    return m;
}

// One run: the steps go through Running::step in order, and the traces are compared as one list
// after the last of them. handAtEnd is what pointerOverButton must then answer.
struct Case {
    const char* name;
    bool menu;
    std::vector<std::string> steps;
    std::vector<std::string> traces;
    bool handAtEnd;
};

class ButtonStates : public testing::TestWithParam<Case> {};

TEST_P(ButtonStates, RunTheTransitionsActionsInOrder) {
    const Case& c = GetParam();
    buttontest::Running run(buttonMovie(c.menu));
    for (const auto& s : c.steps) run.step(s);
    EXPECT_EQ(run.take(), c.traces);
    EXPECT_EQ(run.player->pointerOverButton(), c.handAtEnd);
}

// The two inside points differ so that a case can move within the button: 199, 101 is still inside
// the square, one pixel from its right and top edges, and such a move must trace nothing.
const std::string in = "move 150 150", out = "move 20 20", in2 = "move 199 101";

// A press made outside never belongs to a push button: moving in with the pointer held traces
// nothing and leaves the hand off, and the later release gives only a rollOver. A menu button
// takes such a press over, so it traces menuDragOver on entry and release on letting go inside. It
// also gives the press up when the pointer leaves, which is why the last case has no
// releaseOutside after menuDragOut.
INSTANTIATE_TEST_SUITE_P(
    Engine, ButtonStates,
    testing::Values(Case{"RollOverAndOut", false, {in, in2, out}, {"rollOver", "rollOut"}, false},
                    Case{
                        "Click", false, {in, "down", "up"}, {"rollOver", "press", "release"}, true},
                    Case{"ReleaseOutside",
                         false,
                         {in, "down", out, "up"},
                         {"rollOver", "press", "dragOut", "releaseOutside"},
                         false},
                    Case{"DragOutAndBack",
                         false,
                         {in, "down", out, in2, "up", out},
                         {"rollOver", "press", "dragOut", "dragOver", "release", "rollOut"},
                         false},
                    Case{"PushButtonIgnoresAPressFromOutside", false, {out, "down", in}, {}, false},
                    Case{"PressFromOutsideRollsOverOnRelease",
                         false,
                         {out, "down", in, "up"},
                         {"rollOver"},
                         true},
                    Case{"MenuButtonTakesOverAPress",
                         true,
                         {out, "down", in, out, in, "up"},
                         {"menuDragOver", "menuDragOut", "menuDragOver", "release"},
                         true},
                    Case{"MenuButtonLetsGoOnDragOut",
                         true,
                         {in, "down", out, "up"},
                         {"rollOver", "press", "menuDragOut"},
                         false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonStates, ShowTheStatesCharacters) {
    buttontest::Running run(buttonMovie(false));
    // Compares entry 1 of the recorded drawing by its first 24 characters, which end just past the
    // colour. The length fits all three states because each colour has a single 255 and two zeros,
    // plus the alpha of 255.
    auto shown = [&] { return enginetest::record(*run.player).at(1).substr(0, 24); };
    EXPECT_EQ(shown(), "fill solid 255/0/0/255 a");
    run.step("move 150 150");
    EXPECT_EQ(shown(), "fill solid 0/255/0/255 a");
    run.step("down");
    EXPECT_EQ(shown(), "fill solid 0/0/255/255 a");
    run.step("move 20 20");  // pressed and outside: the over state
    EXPECT_EQ(shown(), "fill solid 0/255/0/255 a");
    // Letting go outside ends the press, so the button drops from the over state back to up
    // without the pointer moving.
    run.step("up");
    EXPECT_EQ(shown(), "fill solid 255/0/0/255 a");
}

// These calls go straight to the player and so are in twips. 400 is pixel 20, outside as before,
// so nothing changes; 3000 is pixel 150 and shows the over state; 3020 is one pixel further inside
// the same state; the press then shows the down state.
TEST(ButtonStates, InputReportsWhenTheShownFrameChanged) {
    buttontest::Running run(buttonMovie(false));
    EXPECT_FALSE(run.player->pointerMove(400, 400));
    EXPECT_TRUE(run.player->pointerMove(3000, 3000));
    EXPECT_FALSE(run.player->pointerMove(3020, 3000));
    EXPECT_TRUE(run.player->pointerDown());
}

TEST(ButtonStates, SeveralRecordsOfOneTransitionRunInRecordOrder) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t red = buttontest::square(m, 100, {255, 0, 0});
    ButtonBuilder b;
    // The first record answers two transitions with one mask. The press therefore traces "first",
    // and the release traces "first" again and then "second", in the order the records were added.
    // The button has no matrix, so pixel 10, 10 is inside it.
    b.record(ButtonBuilder::kAllStates, red, 1)
        .on(bc::Press | bc::Release, traceOf("first"))
        .on(bc::RollOver, traceOf("over"))
        .on(bc::Release, traceOf("second"));
    m.place(builder::Place::add(1, builder::defineButton(m, b)));
    m.showFrame();
    buttontest::Running run(m);
    for (const char* s : {"move 10 10", "down", "up"}) run.step(s);
    EXPECT_EQ(run.take(), (std::vector<std::string>{"over", "first", "first", "second"}));
}

}  // namespace
