#pragma once
// Lines of a text field: where each character sits, how tall each line is, and what that makes
// of the field's text size. All in pixels, in the field's text area (inside the 2-pixel gutter),
// before scrolling.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stage/TextFormat.h"
#include "stage/TextMetrics.h"

namespace swf {

// Room between a field's frame and its text on every side, pixels.
inline constexpr double kFieldGutter = 2;

struct TextLine {
    size_t begin = 0, end = 0;  // characters, the line break included
    double top = 0, ascent = 0, descent = 0, leading = 0;
    double width = 0;               // trailing blanks left out
    std::optional<double> bulletX;  // where the bullet of a bulleted paragraph's first line goes
    double height() const { return ascent + descent + leading; }
};

struct FieldLayout {
    std::vector<TextLine> lines;
    std::vector<double> x;  // each character's left edge, and one past the last character
    double textWidth = 0, textHeight = 0;

    // The line holding character `index` (the last line for the end of the text).
    size_t lineOf(size_t index) const;
    // The character boundary nearest to (px, py).
    size_t indexAt(double px, double py) const;
};

struct LayoutOptions {
    double width = 0;  // of the text area
    bool wordWrap = false, multiline = false;
    // The embedded font a format draws with, or null for a device font.
    std::function<const Font*(const TextFormat&)> embedded;
};

FontFace faceOf(const TextFormat& f);
FieldLayout layoutField(const std::u32string& text, const std::vector<TextFormat>& formats,
                        const TextFormat& emptyFormat, const LayoutOptions& options);

}  // namespace swf
