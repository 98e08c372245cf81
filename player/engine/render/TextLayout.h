#pragma once
// What an edit text shows and where: the text reduced to plain lines (markup removed, password
// masked), and, for fields drawn with embedded glyphs, the lines broken, aligned and turned into
// glyph paths.
#include <string>
#include <string_view>
#include <vector>

#include "model/Text.h"

namespace swf {

// Room left between a field's frame and its text on every side (2 pixels).
inline constexpr double kTextGutter = 40;

// The text a field shows for `value`: markup stripped when the field is HTML, line ends made
// '\n', everything after the first line dropped for a single-line field, each character a '*'
// for a password field.
std::string displayedText(const EditTextDef& field, std::string_view value);

// The box lines go in: the field's bounds less the gutter and the margins.
Bounds textBox(const EditTextDef& field);

// Code points of UTF-8 text; bytes that do not decode stand for themselves.
std::vector<uint32_t> decodeUtf8(std::string_view text);

// `text` (already displayed form) laid out with the glyphs of `font`, in the field's space.
std::vector<TextRun> layoutGlyphText(const EditTextDef& field, const Font& font,
                                     const std::string& text);

}  // namespace swf
