// The interpreter over the engine's real timelines: frame scripts run in their frames, gotos run
// the destination frame's script in the same tick, commands reach the Player's handler.
#include <gtest/gtest.h>

#include "ActionAssembler.h"
#include "avm1/TimelineHost.h"
#include "stage/Player.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

TEST(AvmTimelineHost, FrameScriptsRunInOrderAndDriveThePlayhead) {
    builder::MovieBuilder m({.version = 6});
    ActionAssembler f1, f2, f3, f4;
    f1.push("one").op(op::Trace).getUrl("FSCommand:fullscreen", "true");
    // The jump happens in frame 2's own script, so frame 3 is passed over and three must not
    // appear among the events.
    f2.push("two").op(op::Trace).gotoFrame(3);  // to frame 4 (0-based 3), stopped
    f3.push("three").op(op::Trace);
    // _currentframe counts from 1 and the player's currentFrame from 0, so the same frame is 4 in
    // the trace and 3 in the check below.
    f4.push("four ")
        .push("_root")
        .op(op::GetVariable)
        .push("_currentframe")
        .op(op::GetMember)
        .op(op::Add2);
    f4.op(op::Trace);
    for (const auto* a : {&f1, &f2, &f3, &f4}) {
        builder::addDoAction(m, *a);
        m.showFrame();
    }
    auto player = swf::Player::load(m.build());
    std::vector<std::string> events;
    // Commands and traces go into one list, which also checks their order relative to each other.
    // Both handlers are set before any script runs.
    player->onCommand = [&](const std::string& c, const std::string& a) {
        events.push_back(c + " " + a);
    };
    swf::avm::TimelineHost scripts(*player);
    scripts.onTrace = [&](const std::string& t) { events.push_back(t); };
    scripts.runQueuedScripts();
    player->play();
    // More ticks than the movie needs, so a playhead that failed to stop on frame 4 would be
    // noticed.
    for (int i = 0; i < 4; ++i) player->tick();
    EXPECT_EQ(events, (std::vector<std::string>{"one", "fullscreen true", "two", "four 4"}));
    EXPECT_EQ(player->currentFrame(), 3);
    EXPECT_FALSE(player->playing());
}

TEST(AvmTimelineHost, StartingTheClockKeepsWhatFrameOneScriptsDidAndPlayResumes) {
    builder::MovieBuilder m({.version = 6});
    builder::addDoAction(m, ActionAssembler().op(op::Stop));
    // Three frames give the playhead somewhere to go, so staying on the first is due to Stop.
    for (int f = 0; f < 3; ++f) m.showFrame();
    auto player = swf::Player::load(m.build());
    swf::avm::TimelineHost scripts(*player);
    scripts.runQueuedScripts();
    // Starting the clock must not undo the Stop that frame one has already executed.
    player->start();
    for (int i = 0; i < 3; ++i) player->tick();
    EXPECT_EQ(player->currentFrame(), 0);
    EXPECT_FALSE(player->playing());
    // The user's Play resumes the main timeline.
    player->play();
    player->tick();
    EXPECT_EQ(player->currentFrame(), 1);
    EXPECT_TRUE(player->playing());
}

}  // namespace
