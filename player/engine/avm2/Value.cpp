/*
 * Converts text between UTF-8 and the UTF-16 that strings hold. Each loop turns one or more input
 * units into a code point, then writes that code point in the other encoding. Input that fails the
 * decoding checks yields U+FFFD and the loop goes on, so neither direction reports an error.
 */
#include "avm2/Value.h"

#include <cmath>

namespace swf::avm2 {

Value Value::string(std::string_view utf8) {
    return string(fromUtf8(utf8));
}

String fromUtf8(std::string_view s) {
    String out;
    // Enough for the whole result, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<uint8_t>(s[i]);
        // The defaults stand for a byte that starts no valid sequence: it alone is consumed, and
        // decoding resumes at the next one.
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        const auto continuation = [&](size_t k) {
            return i + k < s.size() && (static_cast<uint8_t>(s[i + k]) & 0xC0) == 0x80;
        };
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && continuation(1)) {
            cp = (b & 0x1F) << 6 | (s[i + 1] & 0x3F);
            // Overlong forms are refused: C0 80 would decode to 0, so each of its two bytes
            // becomes U+FFFD.
            length = cp >= 0x80 ? 2 : 1;
            if (length == 1) cp = 0xFFFD;
        } else if ((b & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
            cp = (b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            length = cp >= 0x800 ? 3 : 1;
            if (length == 1) cp = 0xFFFD;
        } else if ((b & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
            cp = (b & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 |
                 (s[i + 3] & 0x3F);
            length = cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 1;
            if (length == 1) cp = 0xFFFD;
        }
        i += length;
        if (cp >= 0x10000) {
            // U+1F600 becomes F600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(const String& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // A pair takes two units, so the low half is skipped: D83D DE00 gives 1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace swf::avm2
