#pragma once
// A haxe test program's ABC block and document class placed in a movie of several frames, played
// by the engine's Player with the second machine's StageHost, traces and warnings collected.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avm2/StageHost.h"
#include "avm2_abc_support.h"
#include "helpers/abc_movie.h"
#include "model/Movie.h"
#include "stage/Player.h"

namespace avm2test {

// The program's blocks and SymbolClass in a movie of `options.frames` frames (all in frame 1);
// empty when the compiler fails.
inline std::vector<uint8_t> haxeMovie(const std::string& program,
                                      const abcmovie::Options& options = {}) {
    auto compiled = compileHaxeProgram(program);
    if (compiled.empty()) return {};
    return abcmovie::wrap(std::move(compiled), options);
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
