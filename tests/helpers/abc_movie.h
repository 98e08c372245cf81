#pragma once
// A compiled movie's ABC blocks and class bindings placed in a movie of several frames, as the
// second machine's stage tests and the end-to-end ABC test play them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AbcWriter.h"
#include "MovieBuilder.h"
#include "model/Movie.h"

namespace abcmovie {

struct Options {
    int frames = 1;
    // Written as a ScriptLimits tag when set.
    std::optional<swf::ScriptLimits> limits{};
    // The class the root is bound to (SymbolClass id 0) instead of the compiler's own start-up
    // class: a program's document class, constructed as the root the way authored movies are.
    std::string documentClass{};
};

// The blocks and bindings of `compiled`'s first frame in a movie of `options.frames` frames.
inline std::vector<uint8_t> wrap(std::vector<uint8_t> compiled, const Options& options) {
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
    for (const auto& b : first.symbolBindings) {
        if (b.characterId == 0 && !options.documentClass.empty()) continue;
        bindings.emplace_back(b.characterId, b.className);
    }
    if (!options.documentClass.empty()) bindings.emplace_back(0, options.documentClass);
    builder::addSymbolClass(movie, bindings);
    for (int i = 0; i < options.frames; ++i) movie.showFrame();
    return movie.build();
}

}  // namespace abcmovie
