// The first script machine alone: the input (after one byte choosing the file version) becomes
// the DoAction of a movie's two frames, run through the real timeline host for a few ticks with no
// drawing, so every byte goes to the action reader and the interpreter.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "avm1/TimelineHost.h"
#include "model/MovieError.h"
#include "stage/Player.h"

namespace {

constexpr int kTicks = 4;
// 200,000 actions and one second a frame: a script looping to the player's own budget (15 s of
// each frame) would pass the time limit each input is held to under the sanitizers, and on a
// busy machine even the action count takes seconds of wall-clock time.
const swf::avm::Limits kScriptLimits{.frameTime = std::chrono::seconds(1),
                                     .actionsPerFrame = 200'000};

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A long-form tag header, whatever the body's length.
void tag(std::vector<uint8_t>& out, uint16_t code, std::span<const uint8_t> body) {
    put16(out, static_cast<uint32_t>(code << 6) | 0x3F);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<uint8_t> movieWithActions(uint8_t version, std::span<const uint8_t> actions) {
    constexpr uint16_t kShowFrame = 1, kDoAction = 12, kEnd = 0;
    // 550 x 400 pixels: RECT with 15-bit fields 0, 11000, 0, 8000.
    std::vector<uint8_t> out = {'F',  'W',  'S',  version, 0,    0,    0,    0,   0x78,
                                0x00, 0x05, 0x5F, 0x00,    0x00, 0x0F, 0xA0, 0x00};
    put16(out, 12 << 8);  // frame rate
    put16(out, 2);        // frame count
    for (int frame = 0; frame < 2; ++frame) {
        tag(out, kDoAction, actions);
        tag(out, kShowFrame, {});
    }
    tag(out, kEnd, {});
    const auto length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return out;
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
