// The shipped demo movie as the engine plays it: each button of the row, clicked where the layout
// puts it, shows its command in the status variable and sends it to the host; the scene moves.
#include <gtest/gtest.h>

#include "Buttons.h"
#include "DemoLayout.h"
#include "DemoMovie.h"
#include "avm1/TimelineHost.h"
#include "engine_test_support.h"
#include "model/Movie.h"
#include "stage/Player.h"

namespace {

// The defaulted comparison lets whole lists of sent commands be compared in one check.
struct Sent {
    std::string command, args;
    bool operator==(const Sent&) const = default;
};

// The demo playing with its host attached. The command handler captures this, so an instance has
// to stay where it was constructed.
struct DemoRun {
    DemoRun()
        : player(swf::Player::load(demo::makeDemoMovie().build(builder::Compression::Zlib))),
          scripts(*player) {
        player->onCommand = [this](const std::string& c, const std::string& a) {
            sent.push_back({c, a});
        };
        // Frame one's queued scripts run before play, with the command handler already in place.
        scripts.runQueuedScripts();
        player->play();
    }
    // A left click at a stage position in pixels.
    void click(double x, double y) {
        // The player takes positions in twips, 20 to a pixel. The move comes first because press
        // and release carry no position of their own.
        player->pointerMove(x * 20, y * 20);
        player->pointerDown();
        player->pointerUp();
    }
    std::string status() {
        // The fallback text tells a variable that does not exist from one that is empty.
        return scripts.textVariable(player->root(), demo::kStatusVariable).value_or("<unset>");
    }

    // Declared before scripts, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the player outlives its script host.
    std::unique_ptr<swf::Player> player;
    swf::avm::TimelineHost scripts;
    std::vector<Sent> sent;
};

// Dividing by 2.0 keeps the half pixel when the width is odd. Buttons count from 0 at the left.
double buttonCentreX(int k) {
    return demo::kButtonLeft + k * demo::kButtonPitch + demo::kButtonWidth / 2.0;
}
constexpr double kButtonCentreY = demo::kButtonTop + demo::kButtonHeight / 2.0;

struct ButtonCase {
    Sent sent;
    std::string shown;
};

// Left to right, as tests/e2e/test_demo.sh expects them too.
const std::vector<ButtonCase> kButtons = {
    {{"fullscreen", "true"}, "fullscreen true"}, {{"fullscreen", "false"}, "fullscreen false"},
    {{"allowscale", "true"}, "allowscale true"}, {{"allowscale", "false"}, "allowscale false"},
    {{"showmenu", "true"}, "showmenu true"},     {{"showmenu", "false"}, "showmenu false"},
    {{"exec", "xdg-open ."}, "exec xdg-open ."}, {{"quit", ""}, "quit"},
};

// Checks the file as parsed, then reads it as a movie; an empty damage text means the reader found
// nothing to report.
TEST(DemoMovie, IsACompressedVersionSixMovieOfTheShippedStage) {
    const auto file =
        swf::MovieFile::parse(demo::makeDemoMovie().build(builder::Compression::Zlib));
    EXPECT_EQ(file.compression, swf::Compression::Zlib);
    EXPECT_EQ(file.version, 6);
    // The stage is 540 by 390 pixels, which in twips is 10800 by 7800.
    EXPECT_EQ(file.stage.width(), 540 * 20);
    EXPECT_EQ(file.stage.height(), 390 * 20);
    const auto movie = swf::Movie::read(file);
    EXPECT_EQ(movie->damage(), "");
}

TEST(DemoMovie, EachButtonShowsItsCommandAndSendsIt) {
    DemoRun run;
    EXPECT_EQ(run.status(), "(none yet)");
    // The loop clicks one button for each entry of the table, so the demo's own command list must
    // have the same length.
    ASSERT_EQ(demo::demoCommands().size(), kButtons.size());
    for (size_t k = 0; k < kButtons.size(); ++k) {
        SCOPED_TRACE(kButtons[k].shown);
        // Emptied before each click, so the comparison demands exactly one command per click.
        run.sent.clear();
        run.click(buttonCentreX(static_cast<int>(k)), kButtonCentreY);
        EXPECT_EQ(run.sent, std::vector<Sent>{kButtons[k].sent});
        EXPECT_EQ(run.status(), kButtons[k].shown);
    }
}

TEST(DemoMovie, OnlyTheButtonsReactToThePointer) {
    DemoRun run;
    struct Spot {
        const char* name;
        double x, y;
        bool overButton;
    };
    // Three pixels past the right edge of the first button, which falls in the space before the
    // second.
    const double gapX = demo::kButtonLeft + demo::kButtonWidth + 3;
    for (const Spot& s :
         {Spot{"first button", buttonCentreX(0), kButtonCentreY, true},
          Spot{"last button", buttonCentreX(7), kButtonCentreY, true},
          Spot{"gap between buttons", gapX, kButtonCentreY, false}, Spot{"scene", 270, 100, false},
          Spot{"status line", 270, demo::kStatusTop + 10, false}}) {
        SCOPED_TRACE(s.name);
        // Hovering is checked before the click, so both what the pointer reports and what a click
        // sends are covered.
        run.player->pointerMove(s.x * 20, s.y * 20);
        EXPECT_EQ(run.player->pointerOverButton(), s.overButton);
        run.click(s.x, s.y);
    }
    // Five spots were clicked, but only the two on buttons may have sent anything, in click order.
    EXPECT_EQ(run.sent, (std::vector<Sent>{kButtons[0].sent, kButtons[7].sent}));
}

TEST(DemoMovie, TheSceneMovesWhileTheMainTimelineStays) {
    DemoRun run;
    // A record of what the player draws before any tick, to compare with the one after ten ticks.
    const auto first = enginetest::record(*run.player);
    for (int i = 0; i < 10; ++i) run.player->tick();
    EXPECT_NE(enginetest::record(*run.player), first);
    // With no button clicked, ticks alone must leave the status text as it was.
    EXPECT_EQ(run.status(), "(none yet)");
}

}  // namespace
