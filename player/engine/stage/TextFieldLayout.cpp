/*
 * Breaks a field's text into lines and gives each character its x position, in pixels. layoutField
 * measures the characters, splits the text at '\r', wraps each paragraph if asked, stacks the
 * lines from the top and finally shifts them for alignment. FieldLayout then answers which line an
 * index is on and which index lies nearest a point. Line ranges include the break or blanks that
 * end them, so they follow each other without gaps.
 */
#include "stage/TextFieldLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace swf {
namespace {

// Uses the embedded font where the callback gives one and the device font otherwise; a missing
// callback and a null result count the same.
struct Measure {
    const LayoutOptions& options;
    double advance(char32_t c, const TextFormat& f) const {
        if (c == '\r') return 0;
        if (const Font* font = options.embedded ? options.embedded(f) : nullptr)
            return glyphAdvance(*font, f.size.value_or(12), c);
        return deviceFontMetrics().advance(faceOf(f), c);
    }
    std::pair<double, double> extent(const TextFormat& f) const {
        const double size = f.size.value_or(12);
        if (const Font* font = options.embedded ? options.embedded(f) : nullptr)
            return {glyphAscent(*font, size), glyphDescent(*font, size)};
        const FontFace face = faceOf(f);
        return {deviceFontMetrics().ascent(face), deviceFontMetrics().descent(face)};
    }
};

// Margin 10, block indent 5, a bullet at size 12 and indent 20 start the first line at 47 and
// later ones at 27.
double startOf(const TextFormat& f, bool firstOfParagraph) {
    double x = f.leftMargin.value_or(0) + f.blockIndent.value_or(0);
    if (f.bullet.value_or(false)) x += f.size.value_or(12);
    if (firstOfParagraph) x += f.indent.value_or(0);
    return x;
}

// Past the format's own stops, and in a format without any, tabs stop every half inch.
constexpr double kDefaultTabInterval = 36;

// Takes the first listed stop beyond the pen, so the order of the list counts. A pen exactly on a
// stop moves on: with the default interval 36 goes to 72.
double nextTabStop(double pen, const TextFormat& f) {
    if (f.tabStops)
        for (double stop : *f.tabStops)
            if (stop > pen) return stop;
    return (std::floor(pen / kDefaultTabInterval) + 1) * kDefaultTabInterval;
}

bool endsParagraph(const TextLine& line, const std::u32string& text) {
    return line.end >= text.size() || (line.end > 0 && text[line.end - 1] == '\r');
}

// Spreads the room a justified line leaves over its blanks; the last line of a paragraph keeps
// its natural spacing.
void justify(const TextLine& line, const std::u32string& text, double room,
             std::vector<double>& x) {
    // A line with nothing to spare is left alone too.
    if (room <= 0 || endsParagraph(line, text)) return;
    size_t last = line.end;
    while (last > line.begin && text[last - 1] == ' ') --last;
    const auto blanks = std::count(text.begin() + static_cast<std::ptrdiff_t>(line.begin),
                                   text.begin() + static_cast<std::ptrdiff_t>(last), U' ');
    if (blanks == 0) return;
    // Trailing blanks get no share: 12 pixels over 3 inner blanks add 4 at each, so what follows
    // the third moves by 12.
    const double each = room / static_cast<double>(blanks);
    double shift = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
        x[k] += shift;
        if (k < last && text[k] == ' ') shift += each;
    }
}

}  // namespace

FontFace faceOf(const TextFormat& f) {
    return {f.font.value_or("Times New Roman"), f.bold.value_or(false), f.italic.value_or(false),
            f.size.value_or(12)};
}

// An index equal to a line's end belongs to the next line; the last line takes everything beyond,
// including the position after the text.
size_t FieldLayout::lineOf(size_t index) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (index < lines[i].end || i + 1 == lines.size()) return i;
    return 0;
}

// Points above the first or below the last line use that line. Of two equally near positions the
// earlier wins.
size_t FieldLayout::indexAt(double px, double py) const {
    if (lines.empty()) return 0;
    size_t li = 0;
    while (li + 1 < lines.size() && py >= lines[li].top + lines[li].height()) ++li;
    const TextLine& line = lines[li];
    size_t last = line.end;
    // The break ending a line is not a place to stand after.
    if (li + 1 < lines.size() && last > line.begin) --last;
    size_t best = line.begin;
    for (size_t i = line.begin; i <= last; ++i)
        if (std::abs(x[i] - px) < std::abs(x[best] - px)) best = i;
    return best;
}

FieldLayout layoutField(const std::u32string& text, const std::vector<TextFormat>& formats,
                        const TextFormat& emptyFormat, const LayoutOptions& options) {
    FieldLayout out;
    const Measure measure{options};
    const size_t n = text.size();
    // The extra entry is where a caret after the last character stands.
    out.x.assign(n + 1, 0);
    std::vector<double> advance(n);
    // A tab measures as a blank until its place on the line gives it its width.
    for (size_t i = 0; i < n; ++i)
        advance[i] = measure.advance(text[i] == '\t' ? U' ' : text[i], formats[i]);

    double top = 0;
    const auto finish = [&](TextLine line) {
        const TextFormat& f = line.begin < n ? formats[line.begin] : emptyFormat;
        double ascent = 0, descent = 0;
        // Runs once even for an empty line, which gets its height from the format at that place
        // or, past the text, from emptyFormat.
        for (size_t i = line.begin; i < line.end || i == line.begin; ++i) {
            const auto [a, d] = measure.extent(i < n ? formats[i] : f);
            ascent = std::max(ascent, a), descent = std::max(descent, d);
            if (i >= line.end) break;
        }
        line.top = top;
        line.ascent = ascent;
        line.descent = descent;
        line.leading = f.leading.value_or(0);
        top += line.height();
        out.textWidth = std::max(out.textWidth, line.width);
        out.lines.push_back(line);
    };

    size_t start = 0;
    // Runs once per paragraph, and at least once, so empty text still gets a line. Text ending in
    // '\r' gets an empty line after it.
    while (true) {
        size_t end = start;
        while (end < n && text[end] != '\r') ++end;
        // One paragraph: lines broken at blanks when wrapping.
        const TextFormat& pf = start < n ? formats[start] : emptyFormat;
        const double right = options.width - pf.rightMargin.value_or(0);
        size_t lineBegin = start;
        double pen = startOf(pf, true);
        double lineStart = pen;
        std::optional<double> bullet;
        // Takes indent and bullet width back off the pen: 47 less 20 less 12 puts the bullet at
        // 15.
        if (pf.bullet.value_or(false)) bullet = pen - pf.indent.value_or(0) - pf.size.value_or(12);
        const auto finishParagraphLine = [&](TextLine line) {
            // The exchange empties the bullet, so only the paragraph's first line carries it.
            line.bulletX = std::exchange(bullet, std::nullopt);
            finish(line);
        };
        size_t i = start;
        while (i < end) {
            size_t wordEnd = i;
            double wordWidth = 0;
            while (wordEnd < end && text[wordEnd] != ' ') wordWidth += advance[wordEnd++];
            size_t blankEnd = wordEnd;
            while (blankEnd < end && text[blankEnd] == ' ') ++blankEnd;
            // Blanks after the word don't count, so they may hang past the edge. At pen 80 with a
            // limit of 100, a word of 30 moves down whole. The test against lineBegin prevents an
            // empty line before a word that is too long anyway.
            if (options.wordWrap && i > lineBegin && pen + wordWidth > right) {
                TextLine line;
                line.begin = lineBegin, line.end = i;
                size_t last = i;
                while (last > lineBegin && text[last - 1] == ' ') --last;
                // The first trailing blank stands where the last word ends, so blanks at the break
                // add no width for alignment.
                line.width = out.x[last];
                finishParagraphLine(line);
                lineBegin = i;
                pen = lineStart = startOf(pf, false);
            }
            // Characters are placed after the wrap decision, since a wrap resets the pen.
            for (size_t k = i; k < blankEnd; ++k) {
                // A word longer than the whole line breaks between its characters.
                if (options.wordWrap && k > lineBegin && k < wordEnd && pen + advance[k] > right &&
                    pen > lineStart) {
                    TextLine line;
                    line.begin = lineBegin, line.end = k;
                    line.width = pen;
                    finishParagraphLine(line);
                    lineBegin = k;
                    pen = lineStart = startOf(pf, false);
                }
                out.x[k] = pen;
                // Known only now that the pen has its place; the word test above used the width of
                // a blank.
                if (text[k] == '\t') advance[k] = nextTabStop(pen, formats[k]) - pen;
                pen += advance[k];
            }
            i = blankEnd;
        }
        TextLine line;
        line.begin = lineBegin;
        // Takes in the '\r', so the next paragraph starts exactly at this line's end.
        line.end = end < n ? end + 1 : end;
        size_t last = end;
        while (last > lineBegin && text[last - 1] == ' ') --last;
        line.width = last > lineBegin ? out.x[last - 1] + advance[last - 1] : pen;
        if (end < n)
            out.x[end] = pen;
        else
            out.x[n] = pen;
        finishParagraphLine(line);
        if (end >= n || !options.multiline) {
            // Gives the characters that get no line a position at the end of the first one, so
            // lookups by index still find a value.
            if (end < n)  // a single line field shows its first line only
                for (size_t k = end + 1; k <= n; ++k) out.x[k] = pen;
            break;
        }
        start = end + 1;
    }
    // Alignment moves whole lines.
    for (TextLine& line : out.lines) {
        const TextFormat& f = line.begin < n ? formats[line.begin] : emptyFormat;
        const TextAlign align = f.align.value_or(TextAlign::Left);
        const double room = options.width - f.rightMargin.value_or(0) - line.width;
        if (align == TextAlign::Justify) justify(line, text, room, out.x);
        if (align != TextAlign::Right && align != TextAlign::Center) continue;
        const double shift = align == TextAlign::Right ? room : room / 2;
        for (size_t k = line.begin; k < line.end; ++k) out.x[k] += shift;
        // The position after the text lies in no line's range, so it has to move along with the
        // last line.
        if (line.end == n) out.x[n] += shift;
    }
    out.textHeight = top;
    return out;
}

}  // namespace swf
