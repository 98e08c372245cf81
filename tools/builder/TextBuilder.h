#pragma once
// Fonts and text for movies built in code: embedded fonts whose glyphs are simple polygons
// (DefineFont2/DefineFont3, or DefineFont with DefineFontInfo), static text (DefineText,
// DefineText2) and edit-text fields (DefineEditText) with a device font or embedded glyphs.
//
//   builder::FontSpec font{.name = "Blocks"};
//   font.glyphs.push_back(builder::GlyphSpec::box('I', 512, 0, -700, 400, 0));
//   uint16_t fontId = builder::defineFont2(movie, font);
//   builder::TextSpec text;
//   text.line(fontId, font, "II", 400, {255, 0, 0}, 0, 400);
//   uint16_t textId = builder::defineText(movie, text);
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

// One glyph in EM units (1024 per EM), y down, the baseline at y = 0.
struct GlyphSpec {
    uint16_t code = 0;
    int16_t advance = 0;
    std::vector<std::vector<std::pair<int, int>>> contours;  // closed polygons

    static GlyphSpec box(uint16_t code, int16_t advance, int x0, int y0, int x1, int y1) {
        return {code, advance, {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}};
    }
};

struct FontSpec {
    std::string name;
    std::vector<GlyphSpec> glyphs;
    bool layout = true;  // write ascent, descent, leading and advances
    int16_t ascent = 800, descent = 224, leading = 0;
    bool bold = false, italic = false;
    bool font3 = false;  // DefineFont3: glyph units are twentieths (20480 per EM)

    std::optional<size_t> indexOf(uint16_t code) const;
};

// Each returns the font's id.
uint16_t defineFont2(MovieBuilder& movie, const FontSpec& font);
// DefineFont (outlines only) followed by DefineFontInfo (name, style and codes).
uint16_t defineFont1(MovieBuilder& movie, const FontSpec& font);
// A DefineFont2 without glyphs: names a font of the system's for device text.
uint16_t defineDeviceFont(MovieBuilder& movie, const std::string& name, bool bold = false,
                          bool italic = false);

struct TextRecordSpec {
    std::optional<uint16_t> font;  // written together with `height`
    uint16_t height = 240;
    std::optional<Rgba> color;
    std::optional<int16_t> x, y;                       // pen position; y is the baseline
    std::vector<std::pair<uint32_t, int32_t>> glyphs;  // glyph index, advance in twips
};

struct TextSpec {
    Rect bounds;
    Matrix matrix;
    bool text2 = true;  // DefineText2 (RGBA colours) or DefineText (RGB)
    std::vector<TextRecordSpec> records;

    // A record setting every style field and the glyphs of `text` (ASCII) with the font's
    // advances; characters the font lacks are left out.
    TextSpec& line(uint16_t fontId, const FontSpec& font, const std::string& text, uint16_t height,
                   Rgba color, int16_t x, int16_t baseline);
};

// Returns the text's id.
uint16_t defineText(MovieBuilder& movie, const TextSpec& text);

struct EditTextSpec {
    std::string text;
    Rect rect;  // twips
    uint16_t fontHeight = 240;
    Rgba color{0, 0, 0, 255};
    uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    // Without `fontId`, a device font named `fontName` is defined for the field.
    std::string fontName = "_sans";
    uint16_t fontId = 0;
    bool wordWrap = false, multiline = false, password = false, readOnly = true;
    bool border = false, html = false, useOutlines = false, noSelect = false;
    bool layout = true;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variable;
    std::optional<uint16_t> maxLength;
};

// Returns the field's id.
uint16_t defineEditText(MovieBuilder& movie, const EditTextSpec& field);

}  // namespace builder
