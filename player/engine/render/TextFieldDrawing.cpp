/*
 * Draws an edit-text field through a Renderer: its background and border, then selection
 * highlights, bullets, text and caret, cut to the field's box by a mask. drawTextField picks the
 * path: a mask pass gets just the box, a font-collecting renderer gets device text without layout,
 * and otherwise a FieldPainter walks the field's layout from the scrolled line down. Runs go out
 * as filled outlines when the field has an embedded font for their format, as DeviceText when not.
 */
#include "render/TextFieldDrawing.h"

#include <cmath>

#include "stage/TextCodec.h"
#include "stage/TextField.h"

namespace swf {
namespace {

// Layout positions, font sizes and the gutter are multiplied by this to meet the field's bounds,
// which are in twips already.
constexpr double kTwips = 20;

// The casts keep the low byte of each shift, so 0xFF8000 gives 255, 128, 0. The top byte is
// dropped and alpha is 255.
Rgba rgbOf(uint32_t c) {
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
            255};
}

FillStyle solid(Rgba color) {
    FillStyle f;
    f.kind = FillStyle::Kind::Solid;
    f.color = color;
    return f;
}

// Device text in `face`, the face of `f`; its colour, box and characters are the caller's.
DeviceText deviceTextIn(const FontFace& face, const TextFormat& f) {
    DeviceText t;
    t.fontName = face.family;
    t.bold = face.bold;
    t.italic = face.italic;
    t.underline = f.underline.value_or(false);
    t.size = face.size * kTwips;
    return t;
}

// Holds references to the field, its layout and the matrices, so it must not outlive them. One
// character index serves shown_, the field's formats and layout_.x; x is also read at a run's end
// and at the caret, so it needs an entry past the last character.
class FieldPainter {
public:
    FieldPainter(const TextField& field, Renderer& r, const Matrix& m, const ColorTransform& cx)
        : field_(field),
          r_(r),
          m_(m),
          cx_(cx),
          layout_(field.layout()),
          shown_(field.shownChars()) {
        const Bounds box = field.localBounds();
        // scroll() counts lines from 1, so scroll 1 is index 0.
        const size_t first = static_cast<size_t>(field.scroll() - 1);
        const double top = first < layout_.lines.size() ? layout_.lines[first].top : 0;
        originX_ = box.xMin + (kFieldGutter - field.hscroll()) * kTwips;
        // Taking off the first shown line's top puts that line one gutter below the box's upper
        // edge, however far the text is scrolled.
        originY_ = box.yMin + (kFieldGutter - top) * kTwips;
        bottom_ = box.yMax;
    }

    void lines() {
        const size_t first = static_cast<size_t>(field_.scroll() - 1);
        const bool selecting = field_.focused() && field_.selectionBegin() != field_.selectionEnd();
        for (size_t li = first; li < layout_.lines.size(); ++li) {
            const TextLine& line = layout_.lines[li];
            const double top = originY_ + line.top * kTwips;
            // Relies on lines being ordered downwards. A line that starts inside the box but ends
            // below it is still drawn, and the mask cuts it.
            if (top > bottom_) break;
            // Painted before the text, which would otherwise be covered.
            if (selecting) highlight(line, top);
            const double baseline = top + line.ascent * kTwips;
            if (line.bulletX) bullet(*line.bulletX, baseline, line.begin);
            // Tabs, and the blanks of a justified line, move what follows them: the text on
            // either side is drawn as runs of its own, each where the layout puts it.
            const bool justified = line.begin < shown_.size() &&
                                   field_.formats()[line.begin].align == TextAlign::Justify;
            const auto splits = [&](size_t k) {
                return shown_[k] == '\t' || (justified && shown_[k] == ' ');
            };
            for (size_t i = line.begin; i < line.end;) {
                if (splits(i)) {
                    ++i;
                    continue;
                }
                size_t j = i + 1;
                const bool selected = isSelected(i);
                // A run takes its format and colour from its first character, so it ends where
                // either changes: "abcd" with "bc" selected gives "a", "bc" and "d".
                while (j < line.end && !splits(j) && field_.formats()[j] == field_.formats()[i] &&
                       isSelected(j) == selected)
                    ++j;
                run(i, j, baseline, selected);
                i = j;
            }
        }
    }

    void caret() {
        if (!field_.caretShown()) return;
        const size_t at = field_.caret();
        const TextLine& line = layout_.lines[layout_.lineOf(at)];
        const double x = originX_ + layout_.x[at] * kTwips;
        const double top = originY_ + line.top * kTwips;
        const TextFormat f = field_.formatOf(at, at);
        r_.fillPath(
            Path::rectangle(x, top, x + kTwips, top + (line.ascent + line.descent) * kTwips), m_,
            solid(rgbOf(f.color.value_or(0))), cx_);
    }

private:
    bool isSelected(size_t i) const {
        // The end is exclusive: a selection of 2 to 5 covers characters 2, 3 and 4.
        return field_.focused() && i >= field_.selectionBegin() && i < field_.selectionEnd();
    }

    void highlight(const TextLine& line, double top) {
        const size_t b = std::max(line.begin, field_.selectionBegin());
        const size_t e = std::min(line.end, field_.selectionEnd());
        if (b >= e) return;
        const double x0 = originX_ + layout_.x[b] * kTwips;
        const double x1 = originX_ + layout_.x[e] * kTwips;
        // At least one pixel wide, even where the end position is not to the right of the start.
        r_.fillPath(Path::rectangle(x0, top, std::max(x1, x0 + kTwips),
                                    top + (line.ascent + line.descent) * kTwips),
                    m_, solid({0, 0, 0, 255}), cx_);
    }

    // A round dot in the paragraph's colour, half the height of its lower-case letters.
    void bullet(double x, double baseline, size_t first) {
        const TextFormat& f = field_.formats()[first];
        const double size = f.size.value_or(12) * kTwips;
        // At size 12 (240 twips) the radius is 36, with the centre 96 right of x and 72 above the
        // baseline.
        const double r = size * 0.15, mx = originX_ + x * kTwips + size * 0.4,
                     my = baseline - size * 0.3;
        Path dot;
        dot.moveTo({mx + r, my});
        // Four quarter curves, each with a corner of the surrounding square as its control point.
        dot.quadTo({mx + r, my + r}, {mx, my + r});
        dot.quadTo({mx - r, my + r}, {mx - r, my});
        dot.quadTo({mx - r, my - r}, {mx, my - r});
        dot.quadTo({mx + r, my - r}, {mx + r, my});
        dot.close();
        r_.fillPath(dot, m_, solid(rgbOf(f.color.value_or(0))), cx_);
    }

    void run(size_t begin, size_t end, double baseline, bool selected) {
        while (end > begin && shown_[end - 1] == '\r') --end;
        // Dropping trailing '\r' characters can leave nothing to draw.
        if (begin == end) return;
        const TextFormat& f = field_.formats()[begin];
        const Rgba color = selected ? Rgba{255, 255, 255, 255} : rgbOf(f.color.value_or(0));
        const double size = f.size.value_or(12);
        if (const Font* font = field_.embeddedFont(f)) {
            // Glyph units to twips: size 12 with an em of 1024 gives 240 / 1024.
            const double scale = size * kTwips / font->emSize;
            Path path;
            path.fillRule = FillRule::NonZero;
            for (size_t i = begin; i < end; ++i) {
                auto g = font->glyphFor(shown_[i]);
                // A character without a glyph leaves a gap; the others keep their places, which
                // come from the layout.
                if (!g) continue;
                appendPath(path, font->glyphs[*g],
                           Matrix::translation(originX_ + layout_.x[i] * kTwips, baseline) *
                               Matrix::scaling(scale, scale));
            }
            if (!path.empty()) r_.fillPath(path, m_, solid(color), cx_);
            return;
        }
        const FontFace face = faceOf(f);
        const auto& metrics = deviceFontMetrics();
        DeviceText t = deviceTextIn(face, f);
        t.color = color;
        const double x0 = originX_ + layout_.x[begin] * kTwips;
        const double x1 = originX_ + layout_.x[end] * kTwips;
        // One font size of extra room on the right, since the renderer clips to the box and may
        // measure the text wider than the layout did.
        t.box = Bounds{x0, baseline - metrics.ascent(face) * kTwips, x1 + size * kTwips,
                       baseline + metrics.descent(face) * kTwips, false};
        t.text = toUtf8(std::u32string_view(shown_).substr(begin, end - begin));
        r_.drawText(t, m_, cx_);
    }

    const TextField& field_;
    Renderer& r_;
    const Matrix& m_;
    const ColorTransform& cx_;
    const FieldLayout& layout_;
    std::u32string shown_;
    double originX_ = 0, originY_ = 0, bottom_ = 0;
};

// The field's device text, a run of characters for each face, where it stands unlaid.
void collectFonts(const TextField& field, Renderer& r, const Matrix& m, const ColorTransform& cx) {
    const std::u32string shown = field.shownChars();
    const std::vector<TextFormat>& formats = field.formats();
    // Colour and alignment are not compared, so differently coloured text in one face stays one
    // DeviceText.
    const auto sameFace = [](const TextFormat& a, const TextFormat& b) {
        return a.font == b.font && a.bold == b.bold && a.italic == b.italic &&
               a.underline == b.underline && a.size == b.size;
    };
    for (size_t begin = 0, end = 0; begin < shown.size() && begin < formats.size(); begin = end) {
        end = begin + 1;
        while (end < shown.size() && end < formats.size() && sameFace(formats[end], formats[begin]))
            ++end;
        const TextFormat& f = formats[begin];
        if (field.embeddedFont(f)) continue;
        DeviceText t = deviceTextIn(faceOf(f), f);
        t.box = field.localBounds();
        t.text = toUtf8(std::u32string_view(shown).substr(begin, end - begin));
        r.drawText(t, m, cx);
    }
}

}  // namespace

void drawTextField(const TextField& field, Renderer& r, const Matrix& m, const ColorTransform& cx,
                   bool maskMode) {
    const Bounds b = field.localBounds();
    const Path frame = Path::rectangle(b.xMin, b.yMin, b.xMax, b.yMax);
    if (maskMode) {
        r.fillPath(frame, m, solid({}), cx);
        return;
    }
    const FieldOptions& o = field.options();
    if (o.background) r.fillPath(frame, m, solid(rgbOf(o.backgroundColor)), cx);
    if (o.border) {
        Stroke s;
        s.color = rgbOf(o.borderColor);
        s.join = JoinStyle::Miter;
        // The square root of the determinant is the matrix's mean scale; its inverse makes the
        // border one device pixel wide. At 0.05 pixels per twip that is 20 twips. A zero scale
        // takes the fixed width instead of dividing by zero.
        const double scale = std::sqrt(std::abs(m.determinant()));
        s.width = scale > 0 ? 1.0 / scale : kTwips;
        r.strokePath(frame, m, s, cx);
    }
    // An empty field still goes on when its caret shows.
    if (field.chars().empty() && !field.caretShown()) return;
    // Must come before the FieldPainter is built, as its constructor asks for the layout.
    if (r.collectsFontsOnly()) {
        collectFonts(field, r, m, cx);
        return;
    }
    // The mask holds text and caret to the box; the border stroke, drawn earlier, is not cut.
    // popMask has to be reached once for this beginMask.
    r.beginMask();
    r.fillPath(frame, m, solid({}), ColorTransform{});
    r.endMask();
    FieldPainter painter(field, r, m, cx);
    painter.lines();
    painter.caret();
    r.popMask();
}

}  // namespace swf
