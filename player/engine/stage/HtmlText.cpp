/*
 * Converts between markup and text that has one format per character. Reading, the parser keeps a
 * stack of formats: an opening tag pushes a changed copy of the top, a closing tag pops back, and
 * each character stored takes the format on top. Writing goes the other way, cutting the text into
 * paragraphs at '\r' and each paragraph into runs of equal format. Both directions rely on the
 * text and the format list having the same length.
 */
#include "stage/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "stage/TextCodec.h"

namespace swf {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 can be where
    // char is signed, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Tag {
    std::string name;  // lower case, "/p" for a closing tag
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case

    // When an attribute is repeated, the first one wins.
    std::optional<std::string> attribute(std::string_view n) const {
        for (const auto& [k, v] : attributes)
            if (k == n) return v;
        return std::nullopt;
    }
};

// `body` is what stands between '<' and '>'. For font size='+2' color=#FF0000 the name is "font"
// and the attributes are size "+2" and color "#FF0000". An attribute without '=' gets an empty
// value.
Tag parseTag(std::string_view body) {
    Tag tag;
    size_t i = 0;
    const auto blank = [&] {
        return i < body.size() && std::isspace(static_cast<unsigned char>(body[i]));
    };
    while (blank()) ++i;
    const size_t nameStart = i;
    // Stopping at '/' makes "br/" read as "br"; the slash left over is skipped in the attribute
    // loop.
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/')
        ++i;
    // A slash in first place belongs to the name, so that "/p" can be told from "p".
    if (i == nameStart && i < body.size() && body[i] == '/') {
        ++i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    }
    tag.name = lower(body.substr(nameStart, i - nameStart));
    while (i < body.size()) {
        while (blank() || (i < body.size() && body[i] == '/')) ++i;
        const size_t keyStart = i;
        while (i < body.size() && body[i] != '=' && !blank()) ++i;
        std::string key = lower(body.substr(keyStart, i - keyStart));
        while (blank()) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (blank()) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                const size_t end = body.find(quote, i);
                value = std::string(body.substr(i, end - i));
                // Without a closing quote the value takes the rest of the body, as substr cuts an
                // overlong count at the end.
                i = end == std::string_view::npos ? body.size() : end + 1;
            } else {
                // An unquoted value runs to the next blank, so slashes inside it, as in a web
                // address, are kept.
                const size_t start = i;
                while (i < body.size() && !blank()) ++i;
                value = std::string(body.substr(start, i - start));
            }
        }
        if (!key.empty()) tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    return tag;
}

// An entity at `html[i]` ('&'): the character and the entity's length, or nothing.
std::optional<std::pair<char32_t, size_t>> entityAt(std::string_view html, size_t i) {
    const size_t end = html.find(';', i);
    // Gives up when the ';' is more than 10 characters away, so that a plain '&' does not pair
    // with a distant semicolon.
    if (end == std::string_view::npos || end - i > 10) return std::nullopt;
    // Lower case makes "&LT;" and "&#X41;" work as well. In "&#x41;" the name is "#x41", the
    // digits "41" read as hex give 65, and the length returned is 6, counting '&' and ';'.
    const std::string name = lower(html.substr(i + 1, end - i - 1));
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (auto [n, c] : kNamed)
        if (name == n) return std::pair{c, end - i + 1};
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        char* stop = nullptr;
        const unsigned long v = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        // Refuses trailing characters that are not digits, the null character and values beyond
        // the last Unicode code point.
        if (*stop != '\0' || v == 0 || v > 0x10FFFF) return std::nullopt;
        return std::pair{static_cast<char32_t>(v), end - i + 1};
    }
    return std::nullopt;
}

std::optional<uint32_t> parseColor(const std::string& s) {
    if (s.size() < 2 || s[0] != '#') return std::nullopt;
    char* stop = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &stop, 16);
    if (*stop != '\0') return std::nullopt;
    // Keeps the low 24 bits: "#1FF0000" becomes 0xFF0000.
    return static_cast<uint32_t>(v & 0xFFFFFF);
}

// Reads a leading number and ignores what follows it, so "12px" gives 12. Text that does not start
// with a number gives nothing.
std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* stop = nullptr;
    const double v = std::strtod(s.c_str(), &stop);
    if (stop == s.c_str()) return std::nullopt;
    return v;
}

// Good for one run, which moves the result out. stack_ holds one entry more than open_: the base
// format at the bottom, then one format for each open tag.
class Parser {
public:
    Parser(const TextFormat& base, bool condense) : condense_(condense) { stack_.push_back(base); }

    StyledText run(std::string_view html) {
        for (size_t i = 0; i < html.size();) {
            const char c = html[i];
            if (c == '<') {
                const size_t end = html.find('>', i);
                // A '<' that is never closed ends the parse, and the text after it is dropped.
                if (end == std::string_view::npos) break;
                tag(parseTag(html.substr(i + 1, end - i - 1)));
                i = end + 1;
                continue;
            }
            if (c == '&') {
                if (auto e = entityAt(html, i)) {
                    // Goes past character(), so white space written as an entity survives
                    // condensing.
                    put(e->first);
                    i += e->second;
                    continue;
                }
            }
            // The search starts one past `i`, so an '&' that is no entity is taken as text and the
            // loop still moves on: "a & b" is read as "a " and then "& b".
            const size_t next = html.find_first_of("<&", i + 1);
            const std::string_view chunk = html.substr(i, next - i);
            for (char32_t cp : toUtf32(chunk)) character(cp);
            i = next == std::string_view::npos ? html.size() : next;
        }
        // The last paragraph's end is not a line of its own.
        if (endedParagraph_ && !out_.text.empty() && out_.text.back() == '\r') {
            out_.text.pop_back();
            out_.formats.pop_back();
        }
        return std::move(out_);
    }

private:
    void character(char32_t cp) {
        const bool blank = cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r';
        if (condense_ && blank) {
            // A blank is dropped at the start of the text and after a space or break, so "a \n b"
            // becomes "a b".
            if (!out_.text.empty() && out_.text.back() != ' ' && out_.text.back() != '\r') put(' ');
            return;
        }
        if (cp == '\n') {
            // "\r\n" is one break.
            if (!out_.text.empty() && out_.text.back() == '\r' && lastWasCr_) return;
            cp = '\r';
        }
        lastWasCr_ = cp == '\r';
        put(cp);
    }

    // The one place where text grows, which keeps a format beside each character.
    void put(char32_t cp) {
        endedParagraph_ = false;
        out_.text.push_back(cp);
        out_.formats.push_back(stack_.back());
    }

    void paragraphEnd() {
        put('\r');
        // Set after put, which clears it.
        endedParagraph_ = true;
    }

    void tag(const Tag& t) {
        const std::string& n = t.name;
        if (n == "br") {
            put('\r');
            return;
        }
        if (!n.empty() && n[0] == '/') {
            const std::string open = n.substr(1);
            // Searches from the innermost tag outwards. A closing tag that matches no open one is
            // ignored, so a stray "</p>" adds no break.
            auto it = std::find(open_.rbegin(), open_.rend(), open);
            if (it == open_.rend()) return;
            // The break ending a paragraph belongs to it (its alignment, its bullet).
            if (open == "p" || open == "li") paragraphEnd();
            // Tags opened inside the closed one are closed with it. With p, b and i open, "</b>"
            // gives keep = 1: open_ keeps p, and stack_ keeps the base and p's format.
            const size_t keep = static_cast<size_t>(open_.rend() - it) - 1;
            open_.resize(keep);
            stack_.resize(keep + 1);
            return;
        }
        // Starts from the enclosing format, so what a tag does not mention is inherited.
        TextFormat f = stack_.back();
        if (n == "b")
            f.bold = true;
        else if (n == "i")
            f.italic = true;
        else if (n == "u")
            f.underline = true;
        else if (n == "font") {
            if (auto v = t.attribute("face")) f.font = *v;
            if (auto v = t.attribute("size")) {
                if (auto size = parseNumber(*v)) {
                    // A sign makes the size relative to the enclosing one, which counts as 12 when
                    // unset: "+2" gives 14 and "-2" gives 10. An empty value never gets here, as
                    // parseNumber refuses it, so reading the first character is fine.
                    const bool relative = (*v)[0] == '+' || (*v)[0] == '-';
                    f.size = relative ? f.size.value_or(12) + *size : *size;
                }
            }
            if (auto v = t.attribute("color"))
                if (auto color = parseColor(*v)) f.color = *color;
        } else if (n == "p") {
            if (auto v = t.attribute("align")) {
                const std::string a = lower(*v);
                // An alignment that is not recognised counts as left.
                f.align = a == "right"     ? TextAlign::Right
                          : a == "center"  ? TextAlign::Center
                          : a == "justify" ? TextAlign::Justify
                                           : TextAlign::Left;
            }
        } else if (n == "a") {
            // A missing href sets an empty address rather than keeping an inherited one, and run()
            // writes no link for an empty address.
            f.url = t.attribute("href").value_or("");
            f.target = t.attribute("target").value_or("");
        } else if (n == "li") {
            f.bullet = true;
        } else if (n == "textformat") {
            const auto number = [&](std::string_view k, std::optional<double>& into) {
                if (auto v = t.attribute(k))
                    if (auto d = parseNumber(*v)) into = *d;
            };
            number("leftmargin", f.leftMargin);
            number("rightmargin", f.rightMargin);
            number("indent", f.indent);
            number("leading", f.leading);
            number("blockindent", f.blockIndent);
            if (auto v = t.attribute("tabstops")) {
                std::vector<double> stops;
                size_t start = 0;
                // The comparison includes the end so that the piece after a last comma is still
                // visited. Pieces that are not numbers are skipped: "10,,30" gives 10 and 30.
                while (start <= v->size()) {
                    const size_t comma = v->find(',', start);
                    if (auto d = parseNumber(v->substr(start, comma - start))) stops.push_back(*d);
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                f.tabStops = stops;
            }
        } else {
            return;  // not ours: the text inside stays, the tag goes
        }
        // Both stacks grow together. Tags that return earlier push nothing, so their closing tags
        // find no match.
        open_.push_back(n);
        stack_.push_back(std::move(f));
    }

    bool condense_;
    bool endedParagraph_ = false;
    bool lastWasCr_ = false;
    std::vector<TextFormat> stack_;
    std::vector<std::string> open_;
    StyledText out_;
};

std::string escape(std::u32string_view text) {
    std::string out;
    // Going byte by byte is fine, since the bytes of a multibyte UTF-8 character never equal an
    // ASCII one. Quotes are escaped because attribute values pass through here too.
    for (char c : toUtf8(text)) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string number(double v) {
    char buf[32];
    // "%g" drops trailing zeros and keeps six significant digits: 12.0 is written as "12".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string alignName(TextAlign a) {
    switch (a) {
        case TextAlign::Right:
            return "RIGHT";
        case TextAlign::Center:
            return "CENTER";
        case TextAlign::Justify:
            return "JUSTIFY";
        default:
            return "LEFT";
    }
}

// Attributes the format leaves unset are written as an empty face, size 12 and black.
std::string fontOpen(const TextFormat& f) {
    char color[16];
    std::snprintf(color, sizeof color, "#%06X", f.color.value_or(0) & 0xFFFFFF);
    return "<FONT FACE=\"" + escape(toUtf32(f.font.value_or(""))) + "\" SIZE=\"" +
           number(f.size.value_or(12)) + "\" COLOR=\"" + color + "\">";
}

std::string run(std::u32string_view text, const TextFormat& f) {
    std::string open = fontOpen(f), close = "</FONT>";
    const auto wrap = [&](bool on, const char* o, const char* c) {
        if (!on) return;
        open += o;
        // Opening tags are appended and closing ones put in front, so they nest: bold and italic
        // give <B><I> before the text and </I></B> after it.
        close = c + close;
    };
    if (!f.url.value_or("").empty()) {
        open += "<A HREF=\"" + escape(toUtf32(*f.url)) + "\" TARGET=\"" +
                escape(toUtf32(f.target.value_or(""))) + "\">";
        close = "</A>" + close;
    }
    wrap(f.bold.value_or(false), "<B>", "</B>");
    wrap(f.italic.value_or(false), "<I>", "</I>");
    wrap(f.underline.value_or(false), "<U>", "</U>");
    return open + escape(text) + close;
}

}  // namespace

StyledText parseHtml(std::string_view html, const TextFormat& base, bool condenseWhite) {
    return Parser(base, condenseWhite).run(html);
}

std::string writeHtml(const StyledText& t) {
    std::string out;
    size_t start = 0;
    const TextFormat fallback = TextFormat::defaults();
    // The comparison includes the end, so empty text still gives one paragraph and "a\r" gives
    // two, the second one empty.
    while (start <= t.text.size()) {
        size_t end = t.text.find(U'\r', start);
        if (end == std::u32string::npos) end = t.text.size();
        // A paragraph takes its settings from its first character, which for an empty one in the
        // middle is its own '\r'. An empty last paragraph has no character and uses the last
        // format, or the defaults when there is none.
        const TextFormat& first = start < t.formats.size() ? t.formats[start]
                                  : t.formats.empty()      ? fallback
                                                           : t.formats.back();
        const bool bullet = first.bullet.value_or(false);
        const bool textformat = first.leftMargin.value_or(0) != 0 ||
                                first.rightMargin.value_or(0) != 0 ||
                                first.indent.value_or(0) != 0 || first.leading.value_or(0) != 0 ||
                                first.blockIndent.value_or(0) != 0;
        if (textformat)
            out += "<TEXTFORMAT LEFTMARGIN=\"" + number(first.leftMargin.value_or(0)) +
                   "\" RIGHTMARGIN=\"" + number(first.rightMargin.value_or(0)) + "\" INDENT=\"" +
                   number(first.indent.value_or(0)) + "\" LEADING=\"" +
                   number(first.leading.value_or(0)) + "\" BLOCKINDENT=\"" +
                   number(first.blockIndent.value_or(0)) + "\">";
        out += bullet ? "<LI>"
                      : "<P ALIGN=\"" + alignName(first.align.value_or(TextAlign::Left)) + "\">";
        // An empty paragraph has no runs, so its font is stated by an empty element.
        if (start == end) out += fontOpen(first) + "</FONT>";
        for (size_t i = start; i < end;) {
            size_t j = i + 1;
            while (j < end && t.formats[j] == t.formats[i]) ++j;
            out += run(std::u32string_view(t.text).substr(i, j - i), t.formats[i]);
            i = j;
        }
        out += bullet ? "</LI>" : "</P>";
        if (textformat) out += "</TEXTFORMAT>";
        // Leaves after the last paragraph; otherwise the next one starts just past the '\r'.
        if (end == t.text.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace swf
