// The first script machine alone: the input (after one byte choosing the file version) becomes
// the DoAction of a movie's two frames, run through the real timeline host for a few ticks with no
// drawing, so every byte goes to the action reader and the interpreter.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "avm1/TimelineHost.h"
#include "fuzz_movie.h"
#include "model/MovieError.h"
#include "stage/Player.h"

namespace {

constexpr int kTicks = 4;
// 200,000 actions and one second a frame: a script looping to the player's own budget (15 s of
// each frame) would pass the time limit each input is held to under the sanitizers, and on a
// busy machine even the action count takes seconds of wall-clock time.
const swf::avm::Limits kScriptLimits{.frameTime = std::chrono::seconds(1),
                                     .actionsPerFrame = 200'000};

std::vector<uint8_t> movieWithActions(uint8_t version, std::span<const uint8_t> actions) {
    constexpr uint16_t kShowFrame = 1, kDoAction = 12;
    auto out = fuzzmovie::header(version, 12, 2);
    for (int frame = 0; frame < 2; ++frame) {
        fuzzmovie::tag(out, kDoAction, actions);
        fuzzmovie::tag(out, kShowFrame, {});
    }
    return fuzzmovie::finish(std::move(out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto version = static_cast<uint8_t>(4 + data[0] % 5);
    std::unique_ptr<swf::Player> player;
    try {
        player = swf::Player::load(movieWithActions(version, {data + 1, size - 1}));
    } catch (const swf::MovieError&) {
        return 0;
    }
    player->onCommand = [](const std::string&, const std::string&) {};
    swf::avm::TimelineHost scripts(*player, kScriptLimits);
    scripts.onTrace = [](const std::string&) {};
    scripts.onOpenUrl = [](const std::string&, const std::string&) {};
    scripts.runQueuedScripts();
    player->play();
    for (int tick = 0; tick < kTicks; ++tick) player->tick();
    return 0;
}
