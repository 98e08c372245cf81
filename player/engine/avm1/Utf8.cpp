/*
 * Turns byte strings into character codes and back, so that string actions can count and cut by
 * character instead of by byte. decodeChars gives one code per character, callers pick a range of
 * that vector, and encodeChars writes the range out again through encodeChar. The utf8 flag must
 * be the same on both trips, because without it each byte stands for itself. No state is kept
 * between calls.
 */
#include "avm1/Utf8.h"

namespace swf::avm {

std::vector<uint32_t> decodeChars(std::string_view s, bool utf8) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        int extra = 0;
        uint32_t cp = b;
        if (utf8) {
            if (b >= 0xF0 && b < 0xF8)
                extra = 3, cp = b & 0x07;
            else if (b >= 0xE0 && b < 0xF0)
                extra = 2, cp = b & 0x0F;
            else if (b >= 0xC0 && b < 0xE0)
                extra = 1, cp = b & 0x1F;
        }
        // The whole sequence must fit: a lead byte 0xE2 at i needs i + 2 to be a valid index. A
        // plain byte has extra 0 and so takes the single-byte path below.
        bool ok = extra > 0 && i + static_cast<size_t>(extra) < s.size();
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
                if ((c & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(extra) + 1;
        } else {
            // Only the lead byte is consumed on failure, so the bytes after it are tried afresh
            // and no input is lost.
            out.push_back(b);
            ++i;
        }
    }
    return out;
}

std::string encodeChar(uint32_t cp, bool utf8) {
    std::string out;
    if (!utf8) {
        // A code of 256 or more becomes two bytes, high byte first: 0x8140 gives 0x81, 0x40.
        if (cp >= 256) out += static_cast<char>((cp >> 8) & 0xFF);
        out += static_cast<char>(cp & 0xFF);
        return out;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        cp = std::min<uint32_t>(cp, 0x10FFFF);
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string encodeChars(const std::vector<uint32_t>& chars, size_t from, size_t count, bool utf8) {
    std::string out;
    // Testing i - from instead of from + count keeps a huge count from overflowing.
    for (size_t i = from; i < chars.size() && i - from < count; ++i) {
        if (!utf8)
            out += static_cast<char>(chars[i] & 0xFF);
        else
            out += encodeChar(chars[i], true);
    }
    return out;
}

size_t charCount(std::string_view s, bool utf8) {
    return utf8 ? decodeChars(s, true).size() : s.size();
}

}  // namespace swf::avm
