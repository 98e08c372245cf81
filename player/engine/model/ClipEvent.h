#pragma once
// Clip events: the masks of a clip action record's event flags (as one little-endian 32-bit
// word), the records themselves, and their reader.
#include <cstdint>
#include <span>
#include <vector>

namespace swf {

namespace clip_event {
inline constexpr uint32_t kLoad = 0x1;
inline constexpr uint32_t kEnterFrame = 0x2;
inline constexpr uint32_t kUnload = 0x4;
inline constexpr uint32_t kMouseMove = 0x8;
inline constexpr uint32_t kMouseDown = 0x10;
inline constexpr uint32_t kMouseUp = 0x20;
inline constexpr uint32_t kKeyDown = 0x40;
inline constexpr uint32_t kKeyUp = 0x80;
inline constexpr uint32_t kData = 0x100;
inline constexpr uint32_t kInitialize = 0x200;
inline constexpr uint32_t kPress = 0x400;
inline constexpr uint32_t kRelease = 0x800;
inline constexpr uint32_t kReleaseOutside = 0x1000;
inline constexpr uint32_t kRollOver = 0x2000;
inline constexpr uint32_t kRollOut = 0x4000;
inline constexpr uint32_t kDragOver = 0x8000;
inline constexpr uint32_t kDragOut = 0x10000;
inline constexpr uint32_t kKeyPress = 0x20000;
inline constexpr uint32_t kConstruct = 0x40000;
// The events that make a clip take the pointer like a button.
inline constexpr uint32_t kPointerEvents =
    kPress | kRelease | kReleaseOutside | kRollOver | kRollOut | kDragOver | kDragOut;
}  // namespace clip_event

// One handler of a placed clip: the events it runs on and its action list (without the key
// code byte). The actions point into the movie's body.
struct ClipAction {
    uint32_t events = 0;
    uint8_t keyCode = 0;  // with kKeyPress: the key (button key codes)
    std::span<const uint8_t> actions;
};

// Reads the clip actions of a PlaceObject2/3 (everything after its clip depth field). Event flags
// are 16 bits wide up to version 5 and 32 bits from version 6. A damaged record (a size past the
// end of the tag, a key-press record without its key byte) and everything after it are dropped;
// the records before it are kept. Never reads outside `bytes`.
std::vector<ClipAction> readClipActions(std::span<const uint8_t> bytes, uint8_t swfVersion);

}  // namespace swf
