// Runs the reader and the display list over every movie of the corpus in tests/data, 30 frames
// each, drawing into a counting renderer; then over the movies beside the checkout that the
// project cannot carry, when that folder is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "model/MovieError.h"
#include "render/DisplayListRenderer.h"
#include "stage/Player.h"

namespace {

namespace fs = std::filesystem;

// Draws nothing and adds up the calls, so the counts grow over all the frames drawn with one
// instance.
class CountingRenderer : public swf::Renderer {
public:
    void clear(swf::Rgba) override {}
    void fillPath(const swf::Path&, const swf::Matrix&, const swf::FillStyle&,
                  const swf::ColorTransform&) override {
        ++fills;
    }
    void strokePath(const swf::Path&, const swf::Matrix&, const swf::Stroke&,
                    const swf::ColorTransform&) override {
        ++strokes;
    }
    size_t fills = 0, strokes = 0;
};

// A file that can't be opened gives an empty vector, not an exception. Binary mode keeps the bytes
// from being translated on platforms that treat text files differently.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reason without offsets, so alike failures group together.
std::string reasonKind(const std::string& message) {
    // Digits are replaced one for one, so offsets 1234 and 5678 share a key, while 99 gives a
    // shorter one. The cast is needed because isdigit is undefined for negative char values.
    std::string out;
    for (char c : message) out += std::isdigit(static_cast<unsigned char>(c)) ? '#' : c;
    return out;
}

// Plays every movie under `dir`; returns how many played to their end without damage.
int playEveryMovie(const fs::path& dir) {
    // Each .swf file ends up in exactly one of these three counts.
    int full = 0, upToDamage = 0, failed = 0;
    size_t fills = 0, strokes = 0;
    std::map<std::string, int> damageReasons, failReasons;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".swf") continue;
        const auto bytes = readFile(entry.path());
        std::unique_ptr<swf::Player> player;
        // Only MovieError counts as a clear failure. Any other exception leaves the function and
        // fails the test.
        try {
            player = swf::Player::load(bytes);
        } catch (const swf::MovieError& e) {
            ++failed;
            ++failReasons[reasonKind(e.what())];
            EXPECT_FALSE(std::string(e.what()).empty()) << entry.path();
            continue;
        }
        player->play();
        CountingRenderer renderer;
        for (int frame = 0; frame < 30; ++frame) {
            // Drawing comes before the tick, so the first frame is drawn too. The scale of 0.05
            // turns twips into pixels, 20 to one.
            swf::renderFrame(*player, renderer, swf::Matrix::scaling(0.05, 0.05));
            // No script host is attached here, so each frame's queued scripts are taken and
            // discarded, not run.
            player->takeQueuedScripts();
            player->tick();
        }
        fills += renderer.fills;
        strokes += renderer.strokes;
        // Asked only after the 30 frames, so damage that comes to light during play is counted as
        // well as damage found on loading.
        if (player->damage().empty()) {
            ++full;
        } else {
            ++upToDamage;
            ++damageReasons[reasonKind(player->damage())];
        }
    }
    std::cout << "corpus: " << full << " played fully, " << upToDamage << " up to damage, "
              << failed << " failed; " << fills << " fills and " << strokes << " strokes drawn\n";
    for (const auto& [reason, n] : damageReasons)
        std::cout << "  damage x" << n << ": " << reason << '\n';
    for (const auto& [reason, n] : failReasons)
        std::cout << "  failed x" << n << ": " << reason << '\n';
    return full;
}

TEST(Corpus, EveryMovieReadsAndPlaysThirtyFramesOrFailsClearly) {
    const fs::path dir = SWFSHELL_CORPUS_DIR;
    // Both folders are required by name, so an incomplete corpus fails instead of passing on the
    // few movies that are left.
    ASSERT_TRUE(fs::is_directory(dir / "compiler-tests")) << dir;
    ASSERT_TRUE(fs::is_directory(dir / "library-fixtures")) << dir;
    EXPECT_GT(playEveryMovie(dir), 0);
}

TEST(Corpus, MoviesBesideTheCheckoutReadAndPlayOrFailClearly) {
    // These movies are optional: a missing folder skips the test, but a folder that is there must
    // hold at least one movie that plays without damage.
    const fs::path dir = fs::path(SWFSHELL_OUTSIDE_CORPUS_DIR) / "tool-samples";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no movies at " << dir;
    EXPECT_GT(playEveryMovie(dir), 0);
}

}  // namespace
