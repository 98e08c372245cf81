/*
 * Serialises display-list tags and gathers a sprite's own timeline. A Place is written as presence
 * flags followed by the fields that are set, and TimelineWriter passes finished bodies to rawTag,
 * which SpriteBuilder implements by appending to its tag bytes.
 */
#include "DisplayTags.h"

namespace builder {
namespace {

void writeClipActions(ByteWriter& w, const Place& p) {
    const bool wide = p.clipEventVersion >= 6;
    const auto flags = [&](uint32_t events) {
        if (wide)
            w.u32(events);
        else
            w.u16(static_cast<uint16_t>(events));
    };
    // The union of all events goes ahead of the records, so it has to be gathered in a pass of its
    // own.
    uint32_t all = 0;
    for (const auto& record : p.clipActions) all |= record.events;
    w.u16(0);
    flags(all);
    for (const auto& record : p.clipActions) {
        const bool key = record.events & clip_event::KeyPress;
        flags(record.events);
        // The size covers the key byte as well: 5 action bytes with a key give 6.
        w.u32(static_cast<uint32_t>(record.actions.size() + (key ? 1 : 0)));
        if (key) w.u8(record.keyCode);
        w.bytes(record.actions);
    }
    flags(0);
}

}  // namespace

uint16_t placeObjectCode(const Place& p) {
    // Tests whether a mode is set, not its value, so mode 0 also selects 70. placeObjectBody makes
    // the same test for its second flag byte, and the two must agree.
    return p.blendMode ? 70 : 26;
}

std::vector<uint8_t> placeObjectBody(const Place& p) {
    ByteWriter w;
    uint8_t flags = 0;
    // Flags follow presence, so a ratio of 0 is still written. A change with a matrix gives 0x05.
    // The fields below must keep their order, as nothing but the flags tells a reader which
    // follow.
    if (p.move) flags |= 0x01;
    if (p.character) flags |= 0x02;
    if (p.matrix) flags |= 0x04;
    if (p.colorTransform) flags |= 0x08;
    if (p.ratio) flags |= 0x10;
    if (p.name) flags |= 0x20;
    if (p.clipDepth) flags |= 0x40;
    if (!p.clipActions.empty()) flags |= 0x80;
    w.u8(flags);
    if (p.blendMode) w.u8(0x02);
    w.u16(p.depth);
    if (p.character) w.u16(*p.character);
    if (p.matrix) writeMatrix(w, *p.matrix);
    if (p.colorTransform) writeColorTransform(w, *p.colorTransform, true);
    if (p.ratio) w.u16(*p.ratio);
    if (p.name) w.string(*p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    if (p.blendMode) w.u8(*p.blendMode);
    if (!p.clipActions.empty()) writeClipActions(w, p);
    return w.take();
}

std::vector<uint8_t> placeObject1Body(uint16_t character, uint16_t depth, const Matrix& m,
                                      const std::optional<ColorTransform>& cx) {
    ByteWriter w;
    w.u16(character);
    w.u16(depth);
    writeMatrix(w, m);
    // There is no flag for this field; a reader knows it is there from the bytes left in the tag.
    if (cx) writeColorTransform(w, *cx, false);
    return w.take();
}

void TimelineWriter::frameLabel(const std::string& label) {
    ByteWriter w;
    w.string(label);
    rawTag(43, w.take());
}

void SpriteBuilder::rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong) {
    const auto tag = makeTag(code, body, forceLong);
    tags_.insert(tags_.end(), tag.begin(), tag.end());
}

void SpriteBuilder::showFrame() {
    rawTag(1, {});
    // Frames are counted here alone; a raw tag 1 doesn't raise the count.
    ++frames_;
}

std::vector<uint8_t> SpriteBuilder::body(uint16_t id) const {
    ByteWriter w;
    w.u16(id);
    // Any declared count from 0 up replaces the real one, even if they disagree.
    w.u16(static_cast<uint16_t>(declaredFrameCount >= 0 ? declaredFrameCount : frames_));
    w.bytes(tags_);
    // End goes into the result and not into tags_, so the sprite can be extended and built again.
    w.bytes(makeTag(0, {}));
    return w.take();
}

}  // namespace builder
