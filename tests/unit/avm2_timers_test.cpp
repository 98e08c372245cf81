// setTimeout and setInterval of the second machine, on the player's clock: each tick runs the
// timers due by then, each once, and getTimer reads the same clock.
#include <gtest/gtest.h>

#include "avm2_stage_support.h"

namespace {

TEST(Avm2Timers, TimeoutsAndIntervalsCallBackOnThePlayersClockUntilCleared) {
    auto bytes = avm2test::haxeMovie("timers");
    ASSERT_FALSE(bytes.empty());
    avm2test::StagedMovie movie(std::move(bytes));
    double now = 0;
    movie.host->machine().timers.clock = [&now] { return now; };
    movie.start();
    EXPECT_EQ(movie.traces, "ids true true\n") << movie.warnings;
    struct Step {
        double now;
        const char* traces;
    };
    const Step steps[] = {
        {50, ""},  // the cleared timeout would have been due
        {100, "interval 1 at 100\n"},
        {199, ""},
        {260, "interval 2 at 260\ntimeout x7 at 260\n"},  // late: once, not twice
        {299, ""},
        {300, "interval 3 at 300\n"},
        {1000, ""},  // the third call cleared the interval
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        movie.traces.clear();
        now = s.now;
        movie.player->tick();
        EXPECT_EQ(movie.traces, s.traces);
    }
    EXPECT_EQ(movie.warnings, "");
}

TEST(Avm2Timers, WaitingTimersKeepAStoppedMovieTicking) {
    auto bytes = avm2test::haxeMovie("timers");
    ASSERT_FALSE(bytes.empty());
    avm2test::StagedMovie movie(std::move(bytes));
    double now = 0;
    movie.host->machine().timers.clock = [&now] { return now; };
    movie.start();
    movie.player->stop();
    movie.player->start();
    EXPECT_TRUE(movie.player->needsTicks());
    for (now = 100; now <= 400; now += 100) movie.player->tick();
    EXPECT_FALSE(movie.player->needsTicks());
}

}  // namespace
