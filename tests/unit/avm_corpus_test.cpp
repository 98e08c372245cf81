// Runs the main-timeline scripts of every movie in the compiler-tests corpus for 30 frames
// against the fake host and counts action codes the interpreter does not know (goal: none).
// Set SWFSHELL_AVM_CORPUS_TRACE=<part of a file name> to print those movies' trace output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "avm_test_host.h"
#include "model/MovieError.h"

namespace {

struct MovieRun {
    std::map<uint8_t, int> unknown;
    size_t stopped = 0;
    std::string firstStop;
    std::vector<std::string> traces;
    std::vector<std::string> variables;  // "name = value" of the root timeline at the end
    std::vector<std::string> events;     // traces, commands and URLs in order
};

std::vector<std::string> variables(avmtest::Harness& h) {
    std::vector<std::string> out;
    const auto root = h.vm.clipObject(h.root);
    for (const auto& name : root->keys(true)) {
        const auto v = root->getOwnValue(name);
        if (v.isObject() && h.vm.typeOf(v) == "function") continue;
        out.push_back(name + " = " + h.vm.toString(v));
    }
    return out;
}

MovieRun runMovie(const std::filesystem::path& path) {
    const auto file = swf::MovieFile::load(path.string());
    const auto frames = avmtest::frameScripts(file, 30);
    // A smaller budget than the player's: some test movies loop forever on purpose.
    avmtest::Harness h(file.version, swf::avm::Limits{.actionsPerFrame = 100'000});
    h.root->frames = std::max<int>(1, static_cast<int>(frames.size()));
    bool entered = true;
    for (int tick = 0; tick < 30; ++tick) {
        h.vm.newFrame();
        const int frame = h.root->current;
        if (entered && frame - 1 < static_cast<int>(frames.size()))
            for (const auto& script : frames[static_cast<size_t>(frame - 1)])
                h.vm.runActions(script, h.root);
        // Scripts run when a frame is entered: by playing on (a one-frame timeline stays put) or
        // by a goto, which set the frame for the next tick already.
        entered = h.root->current != frame;
        if (!entered && h.root->playing && h.root->frames > 1) {
            h.root->current = frame % h.root->frames + 1;
            entered = true;
        }
    }
    return {h.vm.unknownActions(),
            h.host.stopped.size(),
            h.host.stopped.empty() ? std::string() : h.host.stopped.front(),
            h.host.traces,
            variables(h),
            h.host.events};
}

TEST(AvmCorpus, CompilerTestMoviesUseNoUnknownActions) {
    const std::filesystem::path dir = std::filesystem::path(SWFSHELL_CORPUS_DIR) / "compiler-tests";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    std::vector<std::filesystem::path> movies;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".swf") movies.push_back(e.path());
    std::sort(movies.begin(), movies.end());
    const char* show = std::getenv("SWFSHELL_AVM_CORPUS_TRACE");
    size_t withUnknown = 0, unreadable = 0, withStops = 0;
    std::map<uint8_t, int> totals;
    for (const auto& path : movies) {
        MovieRun r;
        try {
            r = runMovie(path);
        } catch (const swf::MovieError&) {
            ++unreadable;
            continue;
        }
        if (!r.unknown.empty()) ++withUnknown;
        if (r.stopped) {
            ++withStops;
            std::cout << path.filename().string() << ": " << r.firstStop << "\n";
        }
        for (const auto& [code, n] : r.unknown) {
            totals[code] += n;
            ADD_FAILURE() << path.filename() << " uses unknown action 0x" << std::hex << int(code);
        }
        if (show && path.filename().string().find(show) != std::string::npos) {
            std::cout << "== " << path.filename().string() << "\n";
            for (const auto& e : r.events) std::cout << e << "\n";
            for (const auto& v : r.variables) std::cout << "  " << v << "\n";
        }
    }
    std::cout << movies.size() << " movies, " << unreadable << " unreadable, " << withUnknown
              << " with unknown actions, " << withStops << " with a script stopped by a limit\n";
    EXPECT_GT(movies.size(), 0u);
    EXPECT_EQ(withUnknown, 0u);
}

}  // namespace
