// The second machine in the engine: a movie whose FileAttributes say it carries ABC runs its
// block, constructs the class SymbolClass binds to the root, and runs the frame scripts that
// class registers as the timeline enters their frames; the collector keeps a looping movie flat.
#include <gtest/gtest.h>

#include "avm2_stage_support.h"

namespace {

TEST(Avm2Stage, TheDocumentClassRunsAndItsFrameScriptsFollowTheTimeline) {
    auto bytes = avm2test::haxeMovie("stage", {.frames = 3, .documentClass = "Main"});
    ASSERT_FALSE(bytes.empty());
    avm2test::StagedMovie movie(std::move(bytes));
    ASSERT_TRUE(movie.player->movie().usesNewerScriptEngine());
    movie.start();
    EXPECT_EQ(movie.traces, "document class\nno loader\nno loader\nframe 1 (1 entered)\n");
    for (int i = 0; i < 5; ++i) movie.player->tick();
    EXPECT_EQ(movie.traces,
              "document class\nno loader\nno loader\nframe 1 (1 entered)\nframe 2 (2 entered)\n"
              "frame 3 (3 entered)\n");
    // The third frame's script stopped the timeline there.
    EXPECT_EQ(movie.player->currentFrame(), 2);
    EXPECT_FALSE(movie.player->playing());
    // A class not built yet is named once, however often it is asked for.
    EXPECT_EQ(movie.warnings.find("not supported yet: URLLoader\n"),
              movie.warnings.rfind("not supported yet: URLLoader\n"));
    EXPECT_NE(movie.warnings.find("not supported yet: URLLoader\n"), std::string::npos)
        << movie.warnings;
}

TEST(Avm2Stage, ALoopingMovieMakingCyclesEveryFrameKeepsAFlatHeap) {
    auto bytes = avm2test::haxeMovie("garbage", {.frames = 2, .documentClass = "Main"});
    ASSERT_FALSE(bytes.empty());
    avm2test::StagedMovie movie(std::move(bytes));
    movie.start();
    ASSERT_EQ(movie.traces, "ready\n") << movie.warnings;
    for (int i = 0; i < 10; ++i) movie.player->tick();
    const size_t settled = movie.host->liveObjects();
    size_t made = 0;
    for (int i = 0; i < 200; ++i) {
        movie.player->tick();
        made += 100;  // at least: two objects per round of each frame's loop
        EXPECT_EQ(movie.host->liveObjects(), settled) << "after " << i + 11 << " ticks";
    }
    EXPECT_GT(made, settled);
    EXPECT_EQ(movie.warnings, "");
}

}  // namespace
