#pragma once
// Fonts and text characters as read from the file: embedded glyph outlines with their codes and
// metrics, static text already laid out into one path per colour run, and edit-text fields with
// the settings their layout needs at draw time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Geometry.h"
#include "model/Path.h"

namespace swf {

struct Font {
    uint16_t id = 0;
    std::string name;  // empty when the file names none
    bool bold = false;
    bool italic = false;
    double emSize = 1024;  // glyph units per EM: 20480 for DefineFont3
    std::vector<Path> glyphs;
    std::vector<uint16_t> codes;   // character code of each glyph, when known
    std::vector<double> advances;  // in glyph units, when the font carries its layout
    bool hasLayout = false;
    double ascent = 0, descent = 0, leading = 0;  // glyph units

    // The glyph index for a character code.
    std::optional<size_t> glyphFor(uint32_t code) const {
        auto it = byCode.find(code);
        if (it == byCode.end()) return std::nullopt;
        return it->second;
    }
    // How far the pen moves after glyph `index`, in glyph units.
    double advance(size_t index) const;
    void indexCodes();

    std::unordered_map<uint32_t, size_t> byCode;
};

// One run of static text in the text's own space: glyph outlines merged into one path, one colour.
struct TextRun {
    Path path;
    Rgba color;
};

// One glyph of static text where the file puts it. Its font stays an id until the text is drawn,
// so a font defined after the text, or defined again, is the one used.
struct TextGlyph {
    uint16_t fontId = 0;
    uint32_t index = 0;  // into the font's glyphs
    Rgba color;
    double height = 0;  // twips
    double x = 0, y = 0;
};

using FontLookup = std::function<const Font*(uint16_t id)>;

struct StaticText {
    uint16_t id = 0;
    Bounds bounds;
    Matrix matrix;  // the text's records to its own space
    std::vector<TextGlyph> glyphs;
    std::vector<uint16_t> fontIds;  // each font the glyphs name, once

    // The runs last laid out and the fonts they were laid out with, reused while those fonts
    // are the ones the ids name.
    struct Cache {
        std::vector<const Font*> fonts;
        std::vector<TextRun> runs;
    };
    mutable std::shared_ptr<Cache> cache;
};

// Static text laid out: one path per colour run, in the text's space.
struct StaticTextLayout {
    std::vector<TextRun> runs;
    // Glyphs left out once the outline points reached limits::kTextOutlinePoints, and the line
    // that says so ("text N is drawn up to the limit of ..."); empty within the limit.
    size_t glyphsOverLimit = 0;
    std::string limitMessage;
};

// Lays the glyphs out with the fonts `fonts` gives. Glyphs whose font is missing or lacks the
// glyph are left out, and so is every glyph from the one that would pass the outline-point limit.
StaticTextLayout layoutStaticText(const StaticText& text, const FontLookup& fonts);

enum class TextAlign : uint8_t { Left, Right, Center, Justify };

struct EditTextDef {
    uint16_t id = 0;
    Bounds bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool border = false, html = false, useOutlines = false, autoSize = false, noSelect = false;
    uint16_t fontId = 0;  // 0: no font named
    double fontHeight = 240;
    Rgba color{0, 0, 0, 255};
    std::optional<uint16_t> maxLength;
    TextAlign align = TextAlign::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    std::string variableName;
    std::string initialText;
};

// Text for the renderer to draw with a font of the system's, already reduced to plain lines
// (markup gone, password masked): it lays the words out itself within `box`.
struct DeviceText {
    std::string fontName;  // as the file gives it, or one of "_sans", "_serif", "_typewriter"
    bool bold = false, italic = false, underline = false;
    double size = 240;  // twips
    Rgba color{0, 0, 0, 255};
    Bounds box;  // where the lines go, margins and the gutter already taken off (twips)
    TextAlign align = TextAlign::Left;
    double indent = 0, leading = 0;  // twips
    bool wordWrap = false;
    std::string text;  // UTF-8; '\n' breaks lines
};

}  // namespace swf
