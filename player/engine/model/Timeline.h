#pragma once
// The read-only model of a timeline (the main movie or a sprite): its frames, each with the
// display-list tags to apply in order, its frame scripts as raw action bytes, and its labels.
// Byte spans point into the movie's own body, which lives as long as the Movie.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/AbcBlock.h"
#include "model/ClipEvent.h"
#include "model/Geometry.h"
#include "model/Sound.h"

namespace swf {

enum class BlendMode : uint8_t {
    Normal = 1,
    Layer,
    Multiply,
    Screen,
    Lighten,
    Darken,
    Difference,
    Add,
    Subtract,
    Invert,
    Alpha,
    Erase,
    Overlay,
    HardLight
};

// PlaceObject, PlaceObject2 or PlaceObject3: only the fields the tag carries are set.
struct PlaceObject {
    enum class Mode : uint8_t { Place, Move, Replace };
    Mode mode = Mode::Place;
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::span<const uint8_t> filters;     // raw filter list, not interpreted yet
    std::vector<ClipAction> clipActions;  // handlers of a placed sprite, in record order
};

struct RemoveObject {
    uint16_t depth = 0;
};

using DisplayTag = std::variant<PlaceObject, RemoveObject>;

// An action list (DoAction body) and where it sits in the file, for error messages.
struct ActionBlock {
    std::span<const uint8_t> bytes;
    size_t fileOffset = 0;
};

struct InitActionBlock {
    uint16_t spriteId = 0;
    std::span<const uint8_t> bytes;
    size_t fileOffset = 0;
};

// A control tag this layer does not act on (sounds, video frames), kept for later work.
struct RawTag {
    uint16_t code = 0;
    std::span<const uint8_t> body;
    size_t fileOffset = 0;
};

struct FrameDef {
    std::vector<DisplayTag> displayTags;       // in tag order
    std::vector<ActionBlock> actions;          // DoAction, in tag order
    std::vector<InitActionBlock> initActions;  // DoInitAction, in tag order (main timeline)
    std::vector<std::string> labels;
    std::vector<RawTag> otherTags;
    std::vector<StartSound> sounds{};  // StartSound and StartSound2, in tag order
    // The SoundStreamBlock body, in the format of the timeline's stream head.
    std::optional<std::span<const uint8_t>> streamBlock{};
    std::vector<AbcBlock> abcBlocks;            // DoABC, in tag order
    std::vector<SymbolBinding> symbolBindings;  // SymbolClass entries, in tag order
};

struct TimelineDef {
    uint16_t id = 0;  // the sprite's character id; 0 for the main timeline
    int declaredFrameCount = 0;
    std::vector<FrameDef> frames;  // never empty
    std::optional<StreamHead> streamHead{};

    // 0-based frame carrying `label`, compared without regard to ASCII case.
    std::optional<int> frameOfLabel(std::string_view label) const;
};

}  // namespace swf
