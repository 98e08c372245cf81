// CLIPACTIONS of PlaceObject2/3: a reserved word, the union of all event flags, then records of
// (event flags, size, [key code], actions) up to flags of zero.
#include "model/ClipEvent.h"

#include "format/BitReader.h"

namespace swf {
namespace {

// More handlers than any authoring tool writes for one placement.
constexpr size_t kMaxRecords = 256;
// Version 5 knows only the events of the low byte and data.
constexpr uint32_t kVersion5Events = 0x1FF;

}  // namespace

std::vector<ClipAction> readClipActions(std::span<const uint8_t> bytes, uint8_t swfVersion) {
    std::vector<ClipAction> out;
    const bool wide = swfVersion >= 6;
    BitReader r(bytes);
    const auto flags = [&] { return wide ? r.u32() : uint32_t{r.u16()}; };
    try {
        r.u16();  // reserved
        flags();  // the union of the records' flags: each record says its own
        while (out.size() < kMaxRecords) {
            uint32_t events = flags();
            if (events == 0) break;
            const uint32_t size = r.u32();
            if (size > r.remaining()) break;
            std::span<const uint8_t> body = r.take(size);
            if (!wide) events &= kVersion5Events;
            ClipAction action{events, 0, body};
            if (events & clip_event::kKeyPress) {
                if (body.empty()) break;
                action.keyCode = body.front();
                action.actions = body.subspan(1);
            }
            if (action.events != 0) out.push_back(action);
        }
    } catch (const MovieError&) {
        // A record cut short: the complete ones before it stay.
    }
    return out;
}

}  // namespace swf
