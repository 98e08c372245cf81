#pragma once
// Character-level helpers for the multibyte string actions and String methods. Files of version 6
// and later hold UTF-8; older files hold single bytes, where every byte is one character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swf::avm {

// Code points of `s` (UTF-8 when `utf8`, else one per byte). Malformed sequences give their bytes.
std::vector<uint32_t> decodeChars(std::string_view s, bool utf8);
std::string encodeChar(uint32_t code, bool utf8);
std::string encodeChars(const std::vector<uint32_t>& chars, size_t from, size_t count, bool utf8);
size_t charCount(std::string_view s, bool utf8);

}  // namespace swf::avm
