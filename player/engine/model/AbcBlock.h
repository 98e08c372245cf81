#pragma once
// The script blocks of a movie for the newer script engine, as the file carries them: ABC bytes
// (DoABC) and the bindings of character ids to class names (SymbolClass). Parsing and running
// the bytes belongs to the engine that executes them; the model only keeps them in frame order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace swf {

struct AbcBlock {
    // Bit 0 of the DoABC flags: scripts run when a definition is first needed, not at load.
    static constexpr uint32_t kLazyInitialize = 1;

    uint32_t flags = 0;
    std::string name;  // informative only
    std::span<const uint8_t> bytes;
    size_t fileOffset = 0;  // of the first ABC byte, for error messages

    bool lazy() const { return (flags & kLazyInitialize) != 0; }
};

// One SymbolClass entry: character 0 is the main timeline.
struct SymbolBinding {
    uint16_t characterId = 0;
    std::string className;  // "pkg.sub.Name" or "Name"
};

}  // namespace swf
