// Reads DefineText, DefineText2 and DefineEditText. Static text is laid out here, once: each run
// of glyphs becomes one path in the text's space, so drawing it is one fill per run.
#include <iostream>
#include <string>

#include "format/ShapeReader.h"
#include "format/TextReader.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// A text can ask for more glyphs than it has bytes (zero-bit entries); beyond these it stops.
constexpr size_t kMaxGlyphsPerText = 65536;
constexpr size_t kMaxPointsPerText = 4'000'000;

struct TextStyle {
    const Font* font = nullptr;
    Rgba color{0, 0, 0, 255};
    double height = 0;
    double x = 0, y = 0;
};

class StaticTextBuilder {
public:
    explicit StaticTextBuilder(StaticText& text) : text_(text) {}

    void glyph(const TextStyle& style, uint32_t index) {
        if (!style.font || index >= style.font->glyphs.size()) return;
        if (points_ > kMaxPointsPerText) {
            pointsLeftOut_ = true;
            return;
        }
        const Path& g = style.font->glyphs[index];
        if (g.empty()) return;
        if (text_.runs.empty() || !(text_.runs.back().color == style.color)) {
            text_.runs.push_back({Path{}, style.color});
            text_.runs.back().path.fillRule = FillRule::NonZero;
        }
        const double scale = style.height / style.font->emSize;
        appendPath(text_.runs.back().path, g,
                   Matrix::translation(style.x, style.y) * Matrix::scaling(scale, scale));
        points_ += g.points().size();
    }

    bool pointsLeftOut() const { return pointsLeftOut_; }

private:
    StaticText& text_;
    size_t points_ = 0;
    bool pointsLeftOut_ = false;
};

}  // namespace

StaticText readStaticText(BitReader& r, bool text2, const FontLookup& fonts) {
    StaticText text;
    text.id = r.u16();
    text.bounds = readRect(r);
    text.matrix = readMatrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    if (glyphBits > 32 || advanceBits > 32) throw MovieError("glyph fields wider than 32 bits");
    StaticTextBuilder out(text);
    TextStyle style;
    size_t glyphs = 0;
    while (!r.atEnd()) {
        const uint8_t first = r.u8();
        if (first == 0) break;
        size_t count = first & 0x7F;
        if (first & 0x80) {
            if (first & 0x08) {
                style.font = fonts(r.u16());
            }
            if (first & 0x04) style.color = text2 ? readRgba(r) : readRgb(r);
            if (first & 0x01) style.x = r.s16();
            if (first & 0x02) style.y = r.s16();
            if (first & 0x08) style.height = r.u16();
            count = r.u8();
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t index = r.ub(glyphBits);
            const int32_t advance = r.sb(advanceBits);
            if (++glyphs <= kMaxGlyphsPerText) out.glyph(style, index);
            style.x += advance;
        }
        r.align();
    }
    if (glyphs > kMaxGlyphsPerText || out.pointsLeftOut())
        std::cerr << "swf: text " << text.id << " is drawn up to the limit of " << kMaxGlyphsPerText
                  << " glyphs and " << kMaxPointsPerText << " outline points\n";
    return text;
}

EditTextDef readEditText(BitReader& r) {
    EditTextDef t;
    t.id = r.u16();
    t.bounds = readRect(r);
    const uint8_t f1 = r.u8();
    const uint8_t f2 = r.u8();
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
    t.border = f2 & 0x08;
    t.html = f2 & 0x02;
    t.useOutlines = f2 & 0x01;
    if (hasFont) t.fontId = r.u16();
    if (hasFontClass) r.string();
    if (hasFont || hasFontClass) t.fontHeight = r.u16();
    if (hasColor) t.color = readRgba(r);
    if (hasMaxLength) t.maxLength = r.u16();
    if (hasLayout) {
        const uint8_t align = r.u8();
        t.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
        t.leftMargin = r.u16();
        t.rightMargin = r.u16();
        t.indent = r.u16();
        t.leading = r.s16();
    }
    t.variableName = r.string();
    if (hasText) t.initialText = r.string();
    return t;
}

}  // namespace swf
