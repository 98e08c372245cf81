// "fullscreen" acts only when it changes the mode.
#include <gtest/gtest.h>

#include "commands_scripted_player.h"

namespace {

// Compares snapshots of the form's position, client size, border and window state taken around
// each "fullscreen" command, together with the FullScreenActive flag. The fixture first gives the
// form a known windowed geometry and shows it. One test enters twice and then leaves; a
// parameterized one sends arguments that must leave a windowed form as it was.
struct Geometry {
    int left, top, clientWidth, clientHeight;
    TBorderStyle borderStyle;
    TWindowState windowState;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
    return os << g.left << ',' << g.top << ' ' << g.clientWidth << 'x' << g.clientHeight
              << " border " << g.borderStyle << " state " << g.windowState;
}

Geometry GeometryOf(const TForm1& form) {
    return {form.Left(),         form.Top(),         form.ClientWidth(),
            form.ClientHeight(), form.BorderStyle(), form.WindowState()};
}

class FullScreenCommandTest : public CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        form->SetClientWidth(320);
        form->SetClientHeight(240);
        form->SetTop(50);
        form->SetLeft(60);
        form->show();
    }
};

TEST_F(FullScreenCommandTest, EnteringTwiceThenLeavingRestoresTheFirstGeometry) {
    const Geometry before = GeometryOf(*form);
    script->Send("fullscreen", "true");
    ASSERT_TRUE(FullScreenActive);
    const Geometry full = GeometryOf(*form);
    ASSERT_NE(full, before);
    // If this repeated request saved the current geometry again, leaving would return to the
    // full-screen one instead of 320 x 240 at (60, 50).
    script->Send("fullscreen", "true");
    EXPECT_TRUE(FullScreenActive);
    EXPECT_EQ(GeometryOf(*form), full);
    script->Send("fullscreen", "false");
    EXPECT_FALSE(FullScreenActive);
    EXPECT_EQ(GeometryOf(*form), before);
    EXPECT_TRUE(errors.empty());
}

class WindowedRequestTest : public FullScreenCommandTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowedRequestTest, ChangesNothing) {
    const Geometry before = GeometryOf(*form);
    script->Send("fullscreen", GetParam());
    EXPECT_FALSE(FullScreenActive);
    EXPECT_EQ(GeometryOf(*form), before);
    EXPECT_TRUE(errors.empty());
}

// Each differs from the exact "true" by case, a trailing space or content, so none may enter full
// screen.
INSTANTIATE_TEST_SUITE_P(Args, WindowedRequestTest,
                         ::testing::Values("false", "True", "TRUE", "true ", "1", ""));

}  // namespace
