/*
 * Collects a button's state records and condition actions, then serialises them as one of two
 * button bodies. Action lists are assembled as soon as they are added, so later changes to the
 * assembler have no effect. Building a body leaves the builder unchanged, and one builder can
 * define several buttons under different ids.
 */
#include "ButtonBuilder.h"

namespace builder {

ButtonBuilder& ButtonBuilder::record(uint8_t states, uint16_t character, uint16_t depth,
                                     const Matrix& matrix, const ColorTransform& cx) {
    records_.push_back({states, character, depth, matrix, cx});
    return *this;
}

ButtonBuilder& ButtonBuilder::on(uint16_t conditions, const ActionAssembler& actions) {
    // The low nine bits hold transitions and the upper seven a key code, so the mask keeps stray
    // bits from reading as a key. onKey fills the upper part: key 13 gives 0x1A00.
    conditions_.push_back({static_cast<uint16_t>(conditions & 0x01FF), actions.build()});
    return *this;
}

ButtonBuilder& ButtonBuilder::onKey(uint8_t keyCode, const ActionAssembler& actions) {
    conditions_.push_back({static_cast<uint16_t>((keyCode & 0x7F) << 9), actions.build()});
    return *this;
}

void ButtonBuilder::writeRecords(ByteWriter& w, bool withCx) const {
    for (const Record& r : records_) {
        w.u8(r.states);
        w.u16(r.character);
        w.u16(r.depth);
        writeMatrix(w, r.matrix);
        if (withCx) writeColorTransform(w, r.cx, true);
    }
    // A zero states byte ends the list, so a record with states 0 would read as its end.
    w.u8(0);
}

std::vector<uint8_t> ButtonBuilder::body(uint16_t id) const {
    ByteWriter w;
    w.u16(id);
    w.u8(menu_ ? 1 : 0);
    ByteWriter records;
    writeRecords(records, true);
    const size_t recordBytes = records.size();
    // The offset counts from the offset field itself: its two bytes and the records.
    w.u16(conditions_.empty() ? 0 : static_cast<uint16_t>(2 + recordBytes));
    w.bytes(records.take());
    for (size_t i = 0; i < conditions_.size(); ++i) {
        const Condition& c = conditions_[i];
        const bool last = i + 1 == conditions_.size();
        // The distance to the next condition: this field, the condition word and the actions, so 6
        // action bytes give 10. Zero marks the last one.
        w.u16(last ? 0 : static_cast<uint16_t>(4 + c.actions.size()));
        w.u16(c.word);
        w.bytes(c.actions);
    }
    return w.take();
}

std::vector<uint8_t> ButtonBuilder::button1Body(uint16_t id,
                                                const ActionAssembler& releaseActions) const {
    ByteWriter w;
    w.u16(id);
    // This older layout has no menu flag or offset, so menu_ and conditions_ are ignored.
    writeRecords(w, false);
    w.bytes(releaseActions.build());
    return w.take();
}

uint16_t defineButton(MovieBuilder& movie, const ButtonBuilder& button) {
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(34, button.body(id), true);
    return id;
}

uint16_t defineButton1(MovieBuilder& movie, const ButtonBuilder& button,
                       const ActionAssembler& releaseActions) {
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(7, button.button1Body(id, releaseActions), true);
    return id;
}

void defineButtonCxform(MovieBuilder& movie, uint16_t buttonId, const ColorTransform& cx) {
    ByteWriter w;
    w.u16(buttonId);
    writeColorTransform(w, cx, false);
    movie.rawTag(23, w.take());
}

}  // namespace builder
