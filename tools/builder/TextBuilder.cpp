/*
 * Serialises fonts and text into the bodies of SWF tags and hands each body to the movie's rawTag.
 * Every define function takes a fresh character id from the movie, writes that id first in its
 * body and returns it, so a font must be defined before the text that names its id. Glyph outlines
 * pass through glyphShape for both font formats. TextSpec::line turns characters into glyph
 * indexes of a FontSpec, which defineText then packs, so the spec passed to line must list its
 * glyphs in the same order as the font that was defined.
 */
#include "TextBuilder.h"

#include <algorithm>
#include <cstdlib>

namespace builder {
namespace {

enum : uint16_t {
    kDefineFont = 10,
    kDefineText = 11,
    kDefineFontInfo = 13,
    kDefineText2 = 33,
    kDefineEditText = 37,
    kDefineFont2 = 48,
    kDefineFont3 = 75
};

void edge(ByteWriter& w, int dx, int dy) {
    // Both deltas share one width, stored as n - 2 in four bits, so it can't be less than 2. A
    // step of (400, 0) needs 10 bits with the sign, and 8 is stored.
    const int n = std::max({signedBits(dx), signedBits(dy), 2});
    w.ub(1, 1);  // edge
    w.ub(1, 1);  // straight
    w.ub(static_cast<uint32_t>(n - 2), 4);
    w.ub(1, 1);  // both deltas
    w.sb(dx, n);
    w.sb(dy, n);
}

// The glyph's SHAPE: one fill bit, no line bits, each polygon a move and its closing edges.
std::vector<uint8_t> glyphShape(const GlyphSpec& g, int unitScale) {
    ByteWriter w;
    w.ub(1, 4);
    w.ub(0, 4);
    bool first = true;
    for (const auto& contour : g.contours) {
        if (contour.empty()) continue;
        const int x0 = contour[0].first * unitScale, y0 = contour[0].second * unitScale;
        const int n = std::max({signedBits(x0), signedBits(y0), 1});
        w.ub(0, 1);
        // The low bit says a position follows and the next one selects fill 0. The fill stays
        // selected for later contours, so they need only the move.
        w.ub(first ? 0b00011 : 0b00001, 5);  // fill0 on the first move only
        w.ub(static_cast<uint32_t>(n), 5);
        w.sb(x0, n);
        w.sb(y0, n);
        if (first) w.ub(1, 1);
        first = false;
        int px = x0, py = y0;
        // Runs one past the last point and wraps to index 0, which draws the closing edge: a box
        // of four points gives four edges. Edges are relative, so px and py must follow the pen.
        for (size_t i = 1; i <= contour.size(); ++i) {
            const auto& p = contour[i % contour.size()];
            const int x = p.first * unitScale, y = p.second * unitScale;
            edge(w, x - px, y - py);
            px = x, py = y;
        }
    }
    // Six zero bits are the shape's end record.
    w.ub(0, 6);
    return w.take();
}

void name(ByteWriter& w, const std::string& s) {
    // The length is a single byte, so a longer name is cut to its first 255 bytes.
    const size_t n = std::min<size_t>(s.size(), 255);
    w.u8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) w.u8(static_cast<uint8_t>(s[i]));
}

void color(ByteWriter& w, Rgba c, bool alpha) {
    w.u8(c.r), w.u8(c.g), w.u8(c.b);
    if (alpha) w.u8(c.a);
}

}  // namespace

// A linear search: with duplicate codes the first glyph wins, and a code the font lacks gives
// nullopt.
std::optional<size_t> FontSpec::indexOf(uint16_t code) const {
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].code == code) return i;
    return std::nullopt;
}

uint16_t defineFont2(MovieBuilder& movie, const FontSpec& font) {
    const uint16_t id = movie.nextCharacterId();
    // DefineFont3 stores coordinates and metrics twenty times finer; the FontSpec itself stays at
    // 1024 per EM either way.
    const int unitScale = font.font3 ? 20 : 1;
    std::vector<std::vector<uint8_t>> shapes;
    size_t shapeBytes = 0;
    for (const auto& g : font.glyphs) {
        shapes.push_back(glyphShape(g, unitScale));
        shapeBytes += shapes.back().size();
    }
    const size_t n = font.glyphs.size();
    // The largest offset is the code table's, which follows the offsets and all the shapes. If it
    // doesn't fit 16 bits with two-byte entries, every entry takes four.
    const bool wide = (n + 1) * 2 + shapeBytes > 0xFFFF;
    ByteWriter w;
    w.u16(id);
    w.u8(static_cast<uint8_t>((font.layout ? 0x80 : 0) | (wide ? 0x08 : 0) | 0x04 |
                              (font.italic ? 0x02 : 0) | (font.bold ? 0x01 : 0)));
    w.u8(0);  // language
    name(w, font.name);
    w.u16(static_cast<uint16_t>(n));
    const size_t entry = wide ? 4 : 2;
    // Offsets count from the start of the offset table, so the first shape lies just past its n +
    // 1 entries. Two shapes of 20 bytes each give 6, 26 and, for the code table, 46.
    size_t offset = (n + 1) * entry;
    auto put = [&](size_t v) {
        wide ? w.u32(static_cast<uint32_t>(v)) : w.u16(static_cast<uint16_t>(v));
    };
    for (const auto& s : shapes) {
        put(offset);
        offset += s.size();
    }
    put(offset);  // code table
    for (const auto& s : shapes) w.bytes(s);
    // Codes go in glyph order, since a glyph's index links its shape, code and advance. They are
    // 16 bits wide, as the 0x04 flag above announces.
    for (const auto& g : font.glyphs) w.u16(g.code);
    if (font.layout) {
        w.u16(static_cast<uint16_t>(font.ascent * unitScale));
        w.u16(static_cast<uint16_t>(font.descent * unitScale));
        w.s16(static_cast<int16_t>(font.leading * unitScale));
        for (const auto& g : font.glyphs) w.s16(static_cast<int16_t>(g.advance * unitScale));
        for (size_t i = 0; i < n; ++i) writeRect(w, {});
        w.u16(0);  // kerning
    }
    movie.rawTag(font.font3 ? kDefineFont3 : kDefineFont2, w.take());
    return id;
}

uint16_t defineFont1(MovieBuilder& movie, const FontSpec& font) {
    const uint16_t id = movie.nextCharacterId();
    std::vector<std::vector<uint8_t>> shapes;
    for (const auto& g : font.glyphs) shapes.push_back(glyphShape(g, 1));
    ByteWriter w;
    w.u16(id);
    // This table has neither a count before it nor a code table entry after it. A reader gets the
    // number of glyphs from the first offset: 6 means three glyphs.
    size_t offset = shapes.size() * 2;
    for (const auto& s : shapes) {
        w.u16(static_cast<uint16_t>(offset));
        offset += s.size();
    }
    for (const auto& s : shapes) w.bytes(s);
    movie.rawTag(kDefineFont, w.take());
    ByteWriter info;
    info.u16(id);
    name(info, font.name);
    // Italic and bold sit one bit higher here than in DefineFont2; 0x01 marks the codes as 16-bit.
    info.u8(static_cast<uint8_t>((font.italic ? 0x04 : 0) | (font.bold ? 0x02 : 0) | 0x01));
    for (const auto& g : font.glyphs) info.u16(g.code);
    movie.rawTag(kDefineFontInfo, info.take());
    return id;
}

uint16_t defineDeviceFont(MovieBuilder& movie, const std::string& fontName, bool bold,
                          bool italic) {
    FontSpec spec;
    spec.name = fontName;
    spec.layout = false;
    spec.bold = bold;
    spec.italic = italic;
    return defineFont2(movie, spec);
}

TextSpec& TextSpec::line(uint16_t fontId, const FontSpec& font, const std::string& text,
                         uint16_t height, Rgba c, int16_t x, int16_t baseline) {
    TextRecordSpec r;
    r.font = fontId;
    r.height = height;
    r.color = c;
    r.x = x;
    r.y = baseline;
    const double em = 1024.0;
    // Bytes are read as unsigned, so one above 127 looks up codes 128 to 255 rather than a
    // negative value turned into a large code.
    for (unsigned char ch : text) {
        // The advance goes from EM units to twips at this height, dropping the fraction: 512 at
        // height 400 gives 512 * 400 / 1024 = 200.
        if (auto i = font.indexOf(ch))
            r.glyphs.emplace_back(static_cast<uint32_t>(*i),
                                  static_cast<int32_t>(font.glyphs[*i].advance * height / em));
    }
    records.push_back(std::move(r));
    return *this;
}

uint16_t defineText(MovieBuilder& movie, const TextSpec& text) {
    const uint16_t id = movie.nextCharacterId();
    uint32_t maxIndex = 0;
    int glyphBits = 1, advanceBits = 1;
    // The tag states one index width and one advance width for all its records, ahead of them, so
    // the widest values must be found before anything is written.
    for (const auto& r : text.records)
        for (auto [index, advance] : r.glyphs) {
            maxIndex = std::max(maxIndex, index);
            advanceBits = std::max(advanceBits, signedBits(advance));
        }
    glyphBits = std::max(glyphBits, unsignedBits(maxIndex));
    ByteWriter w;
    w.u16(id);
    writeRect(w, text.bounds);
    writeMatrix(w, text.matrix);
    w.u8(static_cast<uint8_t>(glyphBits));
    w.u8(static_cast<uint8_t>(advanceBits));
    for (const auto& r : text.records) {
        // The flags tell a reader which optional fields follow. The fields have a fixed order:
        // font, colour, x, y, then the height, which is present only with a font.
        w.u8(static_cast<uint8_t>(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) |
                                  (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0)));
        if (r.font) w.u16(*r.font);
        if (r.color) color(w, *r.color, text.text2);
        if (r.x) w.s16(*r.x);
        if (r.y) w.s16(*r.y);
        if (r.font) w.u16(r.height);
        // The count is one byte, so glyphs past the 255th are dropped; the loop below has the same
        // limit to match it.
        w.u8(static_cast<uint8_t>(std::min<size_t>(r.glyphs.size(), 255)));
        for (size_t i = 0; i < r.glyphs.size() && i < 255; ++i) {
            w.ub(r.glyphs[i].first, glyphBits);
            w.sb(r.glyphs[i].second, advanceBits);
        }
        // Each record starts on a whole byte, so the bits left over from the glyphs are padded
        // out.
        w.flushBits();
    }
    // A zero byte where the next record's flags would be ends the list.
    w.u8(0);
    movie.rawTag(text.text2 ? kDefineText2 : kDefineText, w.take());
    return id;
}

uint16_t defineEditText(MovieBuilder& movie, const EditTextSpec& f) {
    // A fontId of 0 means none was given. The device font is then defined first, so its tag comes
    // before the field that refers to it.
    const uint16_t fontId = f.fontId ? f.fontId : defineDeviceFont(movie, f.fontName);
    const uint16_t id = movie.nextCharacterId();
    ByteWriter w;
    w.u16(id);
    writeRect(w, f.rect);
    // Colour (0x04) and font (0x01) are always present. The other presence bits must agree with
    // the conditional writes below, or a reader would take one field for another.
    w.u8(static_cast<uint8_t>((!f.text.empty() ? 0x80 : 0) | (f.wordWrap ? 0x40 : 0) |
                              (f.multiline ? 0x20 : 0) | (f.password ? 0x10 : 0) |
                              (f.readOnly ? 0x08 : 0) | 0x04 | (f.maxLength ? 0x02 : 0) | 0x01));
    w.u8(static_cast<uint8_t>((f.layout ? 0x20 : 0) | (f.noSelect ? 0x10 : 0) |
                              (f.border ? 0x08 : 0) | (f.html ? 0x02 : 0) |
                              (f.useOutlines ? 0x01 : 0)));
    w.u16(fontId);
    w.u16(f.fontHeight);
    color(w, f.color, true);
    if (f.maxLength) w.u16(*f.maxLength);
    if (f.layout) {
        w.u8(f.align);
        w.u16(f.leftMargin);
        w.u16(f.rightMargin);
        w.u16(f.indent);
        w.s16(f.leading);
    }
    // The variable name has no presence flag, so it is written even when empty; the initial text
    // is left out when empty.
    w.string(f.variable);
    if (!f.text.empty()) w.string(f.text);
    movie.rawTag(kDefineEditText, w.take());
    return id;
}

}  // namespace builder
