#include "render/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "model/Path.h"

namespace swf {
namespace {

constexpr size_t kMaxLaidOutGlyphs = 65536;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The small markup subset fields use: only line breaks and entities change the plain text.
std::string stripMarkup(std::string_view html) {
    std::string out;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;
            std::string tag = lower(html.substr(i + 1, end - i - 1));
            tag = tag.substr(0, tag.find_first_of(" \t/", tag[0] == '/' ? 1 : 0));
            if (tag == "br" || tag == "/p" || tag == "/li") out += '\n';
            i = end;
            continue;
        }
        if (c == '&') {
            static constexpr std::pair<std::string_view, char> kEntities[] = {
                {"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
            bool matched = false;
            for (auto [name, ch] : kEntities) {
                if (html.substr(i, name.size()) == name) {
                    out += ch;
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

struct Line {
    size_t begin = 0, end = 0;  // code point range, trailing spaces included
    double width = 0;           // without trailing spaces
    bool firstOfParagraph = false;
};

class GlyphLayout {
public:
    GlyphLayout(const EditTextDef& field, const Font& font)
        : field_(field), font_(font), scale_(field.fontHeight / font.emSize) {}

    double advance(uint32_t cp) const {
        if (auto g = font_.glyphFor(cp)) return font_.advance(*g) * scale_;
        return cp == ' ' ? field_.fontHeight / 4 : 0;
    }

    // Greedy breaking at spaces; a word wider than the line breaks between its characters.
    std::vector<Line> lines(const std::vector<uint32_t>& cps, double width) const {
        std::vector<Line> out;
        size_t start = 0;
        while (start <= cps.size()) {
            size_t end = start;
            while (end < cps.size() && cps[end] != '\n') ++end;
            paragraph(cps, start, end, width, out);
            start = end + 1;
        }
        return out;
    }

private:
    void paragraph(const std::vector<uint32_t>& cps, size_t begin, size_t end, double width,
                   std::vector<Line>& out) const {
        Line line{begin, begin, 0, true};
        double pen = field_.indent;
        size_t i = begin;
        while (i < end) {
            size_t wordEnd = i;
            double wordWidth = 0;
            while (wordEnd < end && cps[wordEnd] != ' ') wordWidth += advance(cps[wordEnd++]);
            size_t spaceEnd = wordEnd;
            double spaceWidth = 0;
            while (spaceEnd < end && cps[spaceEnd] == ' ') spaceWidth += advance(cps[spaceEnd++]);
            if (field_.wordWrap && line.end > line.begin && pen + wordWidth > width) {
                out.push_back(line);
                line = Line{i, i, 0, false};
                pen = 0;
            }
            if (field_.wordWrap && line.end == line.begin && pen + wordWidth > width) {
                // Too long for any line: as many characters as fit, at least one.
                size_t k = i;
                double w = 0;
                while (k < wordEnd && (k == i || pen + w + advance(cps[k]) <= width))
                    w += advance(cps[k++]);
                if (k < wordEnd) {
                    line.end = k;
                    line.width = pen + w;
                    out.push_back(line);
                    line = Line{k, k, 0, false};
                    pen = 0;
                    i = k;
                    continue;
                }
            }
            line.end = spaceEnd;
            line.width = pen + wordWidth;
            pen += wordWidth + spaceWidth;
            i = spaceEnd;
        }
        out.push_back(line);
    }

    const EditTextDef& field_;
    const Font& font_;
    double scale_;
};

}  // namespace

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = b < 0x80 || (extra > 0 && i + extra < text.size());
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string displayedText(const EditTextDef& field, std::string_view value) {
    std::string text = field.html ? stripMarkup(value) : std::string(value);
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    if (!field.multiline) lines = lines.substr(0, lines.find('\n'));
    if (!field.password) return lines;
    std::string masked;
    for (uint32_t cp : decodeUtf8(lines)) masked += cp == '\n' ? '\n' : '*';
    return masked;
}

Bounds textBox(const EditTextDef& field) {
    Bounds b = field.bounds;
    b.xMin += kTextGutter + field.leftMargin;
    b.xMax = std::max(b.xMin, b.xMax - kTextGutter - field.rightMargin);
    b.yMin += kTextGutter;
    b.yMax = std::max(b.yMin, b.yMax - kTextGutter);
    return b;
}

std::vector<TextRun> layoutGlyphText(const EditTextDef& field, const Font& font,
                                     const std::string& text) {
    std::vector<TextRun> runs;
    if (font.glyphs.empty() || field.fontHeight <= 0) return runs;
    const double scale = field.fontHeight / font.emSize;
    double ascent = font.ascent * scale, descent = font.descent * scale;
    if (!font.hasLayout || ascent + descent <= 0)
        ascent = field.fontHeight * 0.8, descent = field.fontHeight * 0.2;
    const double lineHeight = ascent + descent + field.leading;
    const Bounds box = textBox(field);
    const auto cps = decodeUtf8(text);
    const GlyphLayout layout(field, font);
    TextRun run{Path{}, field.color};
    run.path.fillRule = FillRule::NonZero;
    size_t glyphs = 0;
    double baseline = box.yMin + ascent;
    for (const Line& line : layout.lines(cps, box.width())) {
        if (baseline - ascent > box.yMax + kTextGutter || lineHeight <= 0) break;
        double x = box.xMin;
        const double room = box.width() - line.width;
        if (field.align == TextAlign::Right) x += room;
        if (field.align == TextAlign::Center) x += room / 2;
        if (line.firstOfParagraph && field.align != TextAlign::Right &&
            field.align != TextAlign::Center)
            x += field.indent;
        for (size_t i = line.begin; i < line.end && glyphs < kMaxLaidOutGlyphs; ++i) {
            if (auto g = font.glyphFor(cps[i])) {
                appendPath(run.path, font.glyphs[*g],
                           Matrix::translation(x, baseline) * Matrix::scaling(scale, scale));
                ++glyphs;
            }
            x += layout.advance(cps[i]);
        }
        baseline += lineHeight;
    }
    if (!run.path.empty()) runs.push_back(std::move(run));
    return runs;
}

}  // namespace swf
