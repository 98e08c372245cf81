/*
 * Reduces a field's raw value to the characters it shows. displayedText strips markup first, so
 * the breaks that tags produce count as line ends, then normalises line ends, cuts a single-line
 * field at its first break and masks last. Masking goes through decodeUtf8, so a character of
 * several bytes gives one star.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "model/Path.h"

namespace swf {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which bytes from 0x80 up would be as a signed
    // char.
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
            // A '<' that is never closed drops the rest of the text.
            if (end == std::string_view::npos) break;
            std::string tag = lower(html.substr(i + 1, end - i - 1));
            // Keeps the bare tag name: "br /" and "br/" both give "br". For a closing tag the
            // search starts after its slash, so "/p" stays whole.
            tag = tag.substr(0, tag.find_first_of(" \t/", tag[0] == '/' ? 1 : 0));
            // A break added by the last closing tag is trimmed again at the end, so it leaves no
            // empty line.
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
                    // One less than the entity's length, because the loop's own ++i adds the last
                    // step.
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            // An unknown entity falls through, and its '&' is kept as text.
            if (matched) continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of bytes that follow. For 0xC3 0xA9 that is 1: the mask
        // 0x1F leaves 3, and 3 << 6 | 0x29 makes 0xE9.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        // False for a lone continuation byte and for a sequence the end of the text cuts short.
        bool ok = b < 0x80 || (extra > 0 && i + extra < text.size());
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            // Only the first byte is used up, so the bytes after it are tried afresh.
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
            // "\r\n" counts as one break, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    // Without a break find gives npos, and substr then keeps the whole text.
    if (!field.multiline) lines = lines.substr(0, lines.find('\n'));
    if (!field.password) return lines;
    std::string masked;
    for (uint32_t cp : decodeUtf8(lines)) masked += cp == '\n' ? '\n' : '*';
    return masked;
}

}  // namespace swf
