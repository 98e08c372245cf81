// Reads DefineFont, DefineFont2, DefineFont3 and DefineFontInfo/2 into a Font.
#include <algorithm>
#include <string>

#include "format/ShapeReader.h"
#include "format/TextReader.h"
#include "model/MovieError.h"
#include "model/ShapeGeometry.h"

namespace swf {
namespace {

// One glyph's SHAPE records as a single filled outline. A glyph whose records are damaged
// comes out empty so the rest of the font stays usable.
Path readGlyph(std::span<const uint8_t> bytes, size_t fileOffset) {
    Path out;
    out.fillRule = FillRule::NonZero;
    try {
        BitReader r(bytes, fileOffset);
        StyleGroup group;
        group.fills.resize(1);
        for (const ShapeLayer& layer :
             buildShapeLayers(readShapeRecords(r, 1, std::move(group), false)))
            for (const FillPath& f : layer.fills) appendPath(out, f.path, Matrix{});
    } catch (const MovieError&) {
        return out;
    }
    return out;
}

// Glyph i spans offsets[i] .. offsets[i + 1] (the last one up to `end`), all counted from
// `tableStart` within the tag body.
void readGlyphs(BitReader& r, size_t tableStart, const std::vector<uint32_t>& offsets, size_t end,
                Font& font) {
    const auto body = r.bytes();
    end = std::min(end, body.size());
    font.glyphs.reserve(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t from = tableStart + offsets[i];
        const size_t to = i + 1 < offsets.size() ? tableStart + offsets[i + 1] : end;
        if (from >= to || to > end) {
            font.glyphs.emplace_back();
            continue;
        }
        font.glyphs.push_back(
            readGlyph(body.subspan(from, to - from), r.fileOffset() - r.position() + from));
    }
}

std::string fontName(BitReader& r) {
    const uint8_t length = r.u8();
    const auto bytes = r.take(length);
    std::string name(bytes.begin(), bytes.end());
    // Some writers count a terminating zero in the length.
    while (!name.empty() && name.back() == '\0') name.pop_back();
    return name;
}

}  // namespace

double Font::advance(size_t index) const {
    if (index < advances.size()) return advances[index];
    if (index >= glyphs.size()) return 0;
    // Without layout the outline's own extent is the best guess at its width.
    const Bounds b = glyphs[index].bounds();
    return b.empty ? emSize / 4 : std::max(0.0, b.xMax) + emSize / 20;
}

void Font::indexCodes() {
    byCode.clear();
    const size_t n = std::min(codes.size(), glyphs.size());
    for (size_t i = 0; i < n; ++i) byCode.emplace(codes[i], i);
}

Font readFont1(BitReader& r) {
    Font font;
    font.id = r.u16();
    const size_t tableStart = r.position();
    if (r.remaining() < 2) return font;
    const uint16_t first = r.u16();
    const size_t count = first / 2;
    std::vector<uint32_t> offsets{first};
    for (size_t i = 1; i < count; ++i) offsets.push_back(r.u16());
    readGlyphs(r, tableStart, offsets, r.bytes().size(), font);
    return font;
}

Font readFont2(BitReader& r, bool font3) {
    Font font;
    font.id = r.u16();
    const uint8_t flags = r.u8();
    const bool hasLayout = flags & 0x80;
    const bool wideOffsets = flags & 0x08;
    const bool wideCodes = flags & 0x04;
    font.italic = flags & 0x02;
    font.bold = flags & 0x01;
    font.emSize = font3 ? 20480 : 1024;
    r.u8();  // language
    font.name = fontName(r);
    const uint16_t count = r.u16();
    const size_t tableStart = r.position();
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (uint16_t i = 0; i < count; ++i) offsets.push_back(wideOffsets ? r.u32() : r.u16());
    // A font with no glyphs may still carry the code table offset, or may stop right here.
    if (count == 0 && r.remaining() < (wideOffsets ? 4u : 2u)) return font;
    const uint32_t codeOffset = wideOffsets ? r.u32() : r.u16();
    readGlyphs(r, tableStart, offsets, tableStart + codeOffset, font);
    if (count == 0) return font;
    r.seek(tableStart + codeOffset);
    font.codes.reserve(count);
    for (uint16_t i = 0; i < count; ++i) font.codes.push_back(wideCodes ? r.u16() : r.u8());
    font.indexCodes();
    if (!hasLayout) return font;
    font.hasLayout = true;
    font.ascent = r.u16();
    font.descent = r.u16();
    font.leading = r.s16();
    font.advances.reserve(count);
    for (uint16_t i = 0; i < count; ++i) font.advances.push_back(r.s16());
    // Bounds and kerning follow; nothing here draws with them.
    return font;
}

void readFontInfo(BitReader& r, bool info2, Font& font) {
    font.name = fontName(r);
    const uint8_t flags = r.u8();
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    const bool wideCodes = flags & 0x01;
    if (info2) r.u8();  // language
    font.codes.clear();
    for (size_t i = 0; i < font.glyphs.size() && r.remaining() >= (wideCodes ? 2u : 1u); ++i)
        font.codes.push_back(wideCodes ? r.u16() : r.u8());
    font.indexCodes();
}

}  // namespace swf
