// Reads DefineText, DefineText2 and DefineEditText. Static text keeps its glyphs with their font
// ids and places; it is laid out when drawn (layoutStaticText), with the fonts the ids name then.
#include <algorithm>
#include <iostream>
#include <string>

#include "format/ShapeReader.h"
#include "format/TextReader.h"
#include "model/Limits.h"
#include "model/MovieError.h"

namespace swf {

StaticText readStaticText(BitReader& r, bool text2) {
    StaticText text;
    text.id = r.u16();
    text.bounds = readRect(r);
    text.matrix = readMatrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    if (glyphBits > 32 || advanceBits > 32) throw MovieError("glyph fields wider than 32 bits");
    // Carries font, colour, position and height across records; a record changes only what its
    // flags name.
    TextGlyph style;
    bool hasFont = false;
    size_t glyphs = 0;
    while (!r.atEnd()) {
        const uint8_t first = r.u8();
        if (first == 0) break;
        size_t count = first & 0x7F;
        // With the high bit set, the low bits are style flags and the glyph count comes in a later
        // byte. Otherwise the low seven bits are the count itself.
        if (first & 0x80) {
            if (first & 0x08) {
                style.fontId = r.u16();
                hasFont = true;
                if (std::find(text.fontIds.begin(), text.fontIds.end(), style.fontId) ==
                    text.fontIds.end())
                    text.fontIds.push_back(style.fontId);
            }
            if (first & 0x04) style.color = text2 ? readRgba(r) : readRgb(r);
            if (first & 0x01) style.x = r.s16();
            if (first & 0x02) style.y = r.s16();
            // Shares its flag with the font id but is stored after the colour and offsets, so the
            // two reads cannot be merged.
            if (first & 0x08) style.height = r.u16();
            count = r.u8();
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t index = r.ub(glyphBits);
            const int32_t advance = r.sb(advanceBits);
            // Glyphs before the first font, or past the limit, are still read, because the bit
            // position and the pen depend on them; they are just not kept.
            if (hasFont && ++glyphs <= limits::kTextGlyphs) {
                TextGlyph g = style;
                g.index = index;
                text.glyphs.push_back(g);
            }
            // The glyph was stored at the old x, so this places the next one: x 100 and advance
            // 240 give 340.
            style.x += advance;
        }
        // Glyph entries may end inside a byte, while the next record starts on a whole one.
        r.align();
    }
    if (glyphs > limits::kTextGlyphs)
        std::cerr << "swf: text " << text.id << " is drawn up to the limit of "
                  << limits::kTextGlyphs << " glyphs\n";
    return text;
}

EditTextDef readEditText(BitReader& r) {
    EditTextDef t;
    t.id = r.u16();
    t.bounds = readRect(r);
    const uint8_t f1 = r.u8();
    const uint8_t f2 = r.u8();
    // Both flag bytes are taken apart before any optional field, as they decide which fields
    // follow.
    const bool hasText = f1 & 0x80;
    t.wordWrap = f1 & 0x40;
    t.multiline = f1 & 0x20;
    t.password = f1 & 0x10;
    t.readOnly = f1 & 0x08;
    const bool hasColor = f1 & 0x04;
    const bool hasMaxLength = f1 & 0x02;
    const bool hasFont = f1 & 0x01;
    const bool hasFontClass = f2 & 0x80;
    t.autoSize = f2 & 0x40;
    const bool hasLayout = f2 & 0x20;
    t.noSelect = f2 & 0x10;
    t.border = f2 & 0x08;
    t.html = f2 & 0x02;
    t.useOutlines = f2 & 0x01;
    if (hasFont) t.fontId = r.u16();
    // The class name is read only to get past it.
    if (hasFontClass) r.string();
    // A height follows either kind of font reference.
    if (hasFont || hasFontClass) t.fontHeight = r.u16();
    if (hasColor) t.color = readRgba(r);
    if (hasMaxLength) t.maxLength = r.u16();
    if (hasLayout) {
        const uint8_t align = r.u8();
        // Values above 3 are outside the range accepted for the enum and become Left.
        t.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
        t.leftMargin = r.u16();
        t.rightMargin = r.u16();
        t.indent = r.u16();
        t.leading = r.s16();
    }
    // Has no flag and is always present, ahead of the initial text.
    t.variableName = r.string();
    if (hasText) t.initialText = r.string();
    return t;
}

}  // namespace swf
