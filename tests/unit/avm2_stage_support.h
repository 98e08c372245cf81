#pragma once
// A haxe test program's ABC block and document class placed in a movie of several frames, played
// by the engine's Player with the second machine's StageHost, traces and warnings collected.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MovieBuilder.h"
#include "avm2/StageHost.h"
#include "avm2_abc_support.h"
#include "model/Movie.h"
#include "stage/Player.h"

namespace avm2test {

struct MovieOptions {
    int frames = 1;
    // Written as a ScriptLimits tag when set.
    std::optional<swf::ScriptLimits> limits{};
};

// The program's blocks and SymbolClass in a movie of `options.frames` frames (all in frame 1);
// empty when the compiler fails.
inline std::vector<uint8_t> haxeMovie(const std::string& program, MovieOptions options = {}) {
    auto compiled = compileHaxeProgram(program);
    if (compiled.empty()) return {};
    const auto source = swf::Movie::read(swf::MovieFile::parse(std::move(compiled)));
    const swf::FrameDef& first = source->root().frames.at(0);
    builder::MovieBuilder movie({.version = 10});
    builder::addAbcFileAttributes(movie);
    if (options.limits) {
        const auto& l = *options.limits;
        movie.rawTag(65, {static_cast<uint8_t>(l.maxRecursionDepth & 0xff),
                          static_cast<uint8_t>(l.maxRecursionDepth >> 8),
                          static_cast<uint8_t>(l.timeoutSeconds & 0xff),
                          static_cast<uint8_t>(l.timeoutSeconds >> 8)});
    }
    for (const auto& block : first.abcBlocks)
        builder::addDoAbc(movie, std::vector<uint8_t>(block.bytes.begin(), block.bytes.end()),
                          block.flags, block.name);
    std::vector<std::pair<uint16_t, std::string>> bindings;
    for (const auto& b : first.symbolBindings) bindings.emplace_back(b.characterId, b.className);
    builder::addSymbolClass(movie, bindings);
    for (int i = 0; i < options.frames; ++i) movie.showFrame();
    return movie.build();
}

// A movie played as the shell plays it: loaded, its scripts started, its clock running.
struct StagedMovie {
    explicit StagedMovie(std::vector<uint8_t> bytes,
                         std::optional<swf::avm2::Limits> limits = std::nullopt)
        : player(swf::Player::load(std::move(bytes))),
          host(limits ? std::make_unique<swf::avm2::StageHost>(*player, *limits)
                      : std::make_unique<swf::avm2::StageHost>(*player)) {
        host->machine().traceSink = [this](const std::string& line) { traces += line + "\n"; };
        host->machine().warningSink = [this](const std::string& line) { warnings += line + "\n"; };
    }
    void start() {
        host->start();
        player->start();
    }

    std::unique_ptr<swf::Player> player;
    std::unique_ptr<swf::avm2::StageHost> host;
    std::string traces;
    std::string warnings;
};

}  // namespace avm2test
