// Reads DefineButton, DefineButton2 and DefineButtonCxform bodies.
#include <string>

#include "format/ButtonReader.h"
#include "format/ControlTags.h"
#include "format/ShapeReader.h"

namespace swf {
namespace {

// Appends records until a flags byte of zero; a list without one runs into the reader's overrun
// error. Version 1 records end after the matrix.
void readRecords(BitReader& r, int buttonVersion, ButtonDef& def) {
    for (;;) {
        r.align();
        const uint8_t flags = r.u8();
        if (flags == 0) return;
        ButtonRecord rec;
        rec.states = flags & 0x0F;
        rec.characterId = r.u16();
        rec.depth = r.u16();
        rec.matrix = readMatrix(r);
        r.align();
        if (buttonVersion >= 2) {
            rec.colorTransform = readColorTransform(r, true);
            r.align();
            // Filters are not kept, but they have to be walked because the next record starts
            // right behind them.
            if (flags & 0x10) skipFilters(r);
            if (flags & 0x20) r.u8();  // blend mode: buttons are drawn without blending
        }
        def.records.push_back(rec);
    }
}

void readConditionActions(BitReader& r, ButtonDef& def) {
    // Each record is at least four bytes long, so the loop ends with the tag.
    while (r.remaining() >= 4) {
        const size_t start = r.position();
        const uint16_t size = r.u16();
        const uint16_t condition = r.u16();
        // The size counts from the record's own start, including its four header bytes: a record
        // at 20 of size 12 ends at 32 and holds 8 bytes of actions. Zero marks the last record,
        // which takes the rest of the tag.
        const size_t end = size == 0 ? r.bytes().size() : start + size;
        if (size != 0 && (size < 4 || end > r.bytes().size()))
            throw MovieError("a button condition runs past its tag");
        ButtonAction action;
        action.conditions = condition & 0x01FF;
        // The low nine bits are conditions and the upper seven a key code: 0x2601 gives condition
        // 1 and key 19.
        action.keyCode = static_cast<uint8_t>((condition >> 9) & 0x7F);
        action.actions = r.bytes().subspan(r.position(), end - r.position());
        def.actions.push_back(action);
        if (size == 0) return;
        r.seek(end);
    }
}

}  // namespace

ButtonDef readButton(BitReader& r, int buttonVersion) {
    ButtonDef def;
    def.id = r.u16();
    if (buttonVersion == 1) {
        readRecords(r, 1, def);
        // The single action list of the first button kind runs on release.
        def.actions.push_back({button_condition::kOverDownToOverUp, 0, r.take(r.remaining())});
        return def;
    }
    def.trackAsMenu = r.u8() & 0x01;
    const size_t offsetField = r.position();
    const uint16_t actionOffset = r.u16();
    readRecords(r, 2, def);
    if (actionOffset == 0) return def;
    // The offset counts from the offset field itself, not from the tag's start: with the field at
    // 3, an offset of 40 leads to 43. Zero means the button has no actions.
    if (offsetField + actionOffset > r.bytes().size())
        throw MovieError("the button's actions start past its tag");
    r.seek(offsetField + actionOffset);
    readConditionActions(r, def);
    return def;
}

void applyButtonCxform(BitReader& r, ButtonDef& button) {
    const ColorTransform cx = readColorTransform(r, false);
    // Combines with the transform a record already has instead of replacing it, so a second call
    // adds to the first.
    for (ButtonRecord& rec : button.records) rec.colorTransform = cx * rec.colorTransform;
}

}  // namespace swf
