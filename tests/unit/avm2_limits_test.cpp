// Limits of the second machine: recursion past the depth gets Error #1023, a script past its
// time gets Error #1502 that its own handlers cannot catch, a string past its length is stopped
// the same way, and the movie goes on.
// The movie's ScriptLimits tag sets both; a test clock stands in for a long wait.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "avm2_stage_support.h"

namespace {

// The depth the program's recursion reached before error 1023 stopped it.
int depthReached(uint16_t tagDepth) {
    auto bytes = avm2test::haxeMovie(
        "limits",
        {.frames = 3, .limits = swf::ScriptLimits{tagDepth, 15}, .documentClass = "Main"});
    if (bytes.empty()) return -1;
    avm2test::StagedMovie movie(std::move(bytes));
    movie.start();
    std::smatch match;
    if (!std::regex_search(movie.traces, match, std::regex("stopped at (\\d+) by 1023\n")))
        return -1;
    return std::stoi(match[1]);
}

TEST(Avm2Limits, RecursionStopsAtTheMoviesDepthWithError1023) {
    const int at50 = depthReached(50);
    const int at120 = depthReached(120);
    ASSERT_GT(at50, 0);
    ASSERT_GT(at120, 0);
    EXPECT_LE(at50, 50);
    EXPECT_EQ(at120 - at50, 70);
}

TEST(Avm2Limits, AScriptPastItsTimeIsStoppedPastItsOwnHandlersAndTheMovieGoesOn) {
    auto bytes = avm2test::haxeMovie("limits", {.frames = 3, .documentClass = "Main"});
    ASSERT_FALSE(bytes.empty());
    // Each reading of the clock is a quarter of a second later than the one before.
    auto now = std::make_shared<double>(0);
    swf::avm2::Limits limits{.timeoutSeconds = 2, .clock = [now] { return *now += 0.25; }};
    avm2test::StagedMovie movie(std::move(bytes), limits);
    movie.start();
    movie.player->tick();
    movie.player->tick();
    EXPECT_EQ(movie.traces.find("the loop's handler ran"), std::string::npos) << movie.traces;
    EXPECT_EQ(movie.traces.find("after the loop"), std::string::npos) << movie.traces;
    EXPECT_NE(movie.warnings.find("Error #1502"), std::string::npos) << movie.warnings;
    EXPECT_NE(movie.traces.find("frame 3\n"), std::string::npos) << movie.traces;
}

TEST(Avm2Limits, AScriptRunningLongGivesTheHostItsMomentsAndStopsWhenTheHostCloses) {
    auto bytes = avm2test::haxeMovie("limits", {.frames = 3, .documentClass = "Main"});
    ASSERT_FALSE(bytes.empty());
    // A hundredth of a second per reading of the clock.
    auto now = std::make_shared<double>(0);
    swf::avm2::Limits limits{.clock = [now] { return *now += 0.01; }};
    avm2test::StagedMovie movie(std::move(bytes), limits);
    std::vector<double> moments;
    movie.host->machine().setLongScriptAnswer([&] {
        moments.push_back(*now);
        return moments.size() == 3;  // the third moment hears a close request
    });
    movie.start();
    movie.player->tick();
    ASSERT_EQ(moments.size(), 3u);
    // None in a script's first quarter second, then a twentieth of a second apart at least.
    EXPECT_GE(moments[1] - moments[0], swf::LongScriptWatch::kEverySeconds);
    EXPECT_GE(moments[2] - moments[1], swf::LongScriptWatch::kEverySeconds);
    EXPECT_NE(movie.warnings.find("the player is closing"), std::string::npos) << movie.warnings;
    EXPECT_EQ(movie.warnings.find("Error #1502"), std::string::npos) << movie.warnings;
    EXPECT_EQ(movie.traces.find("the loop's handler ran"), std::string::npos) << movie.traces;
}

// A string doubled, an array pushed to, an array given a far index and an encoded text too long,
// each in a handler that would swallow anything: each script stops past its handlers and the movie
// goes on.
TEST(Avm2Limits, ScriptsThatWouldTakeAllMemoryAreStoppedPastTheirHandlersAndTheMovieGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books, which the heap budget does not read.
    GTEST_SKIP() << "the heap budget reads the system allocator's account";
#endif
    auto bytes = avm2test::haxeMovie("memory", {.frames = 5, .documentClass = "Main"});
    ASSERT_FALSE(bytes.empty());
    avm2test::StagedMovie movie(std::move(bytes));
    movie.start();
    for (int i = 0; i < 4; ++i) movie.player->tick();
    size_t stringStops = 0;
    for (size_t at = 0; (at = movie.warnings.find("string longer than the limit of 16777216",
                                                  at)) != std::string::npos;
         ++at)
        ++stringStops;
    EXPECT_EQ(stringStops, 2u) << movie.warnings;
    size_t memoryStops = 0;
    for (size_t at = 0;
         (at = movie.warnings.find("more than 256 MiB of memory", at)) != std::string::npos; ++at)
        ++memoryStops;
    EXPECT_EQ(memoryStops, 2u) << movie.warnings;
    EXPECT_EQ(movie.traces, "frame 5\n");
}

TEST(Avm2Limits, TheScriptLimitsTagIsHeldToWhatThePlayerAllows) {
    struct Case {
        uint16_t depth, timeout;
        uint32_t expectedDepth;
        double expectedTimeout;
    };
    const Case cases[] = {
        {50, 5, 50, 5},
        {5000, 600, swf::avm2::Limits::kMaxCallDepth, swf::avm2::Limits::kMaxTimeoutSeconds},
        {0, 0, swf::avm2::Limits{}.maxCallDepth, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const auto limits = swf::avm2::Limits::fromScriptLimits(c.depth, c.timeout);
        EXPECT_EQ(limits.maxCallDepth, c.expectedDepth);
        EXPECT_EQ(limits.timeoutSeconds, c.expectedTimeout);
    }
}

}  // namespace
