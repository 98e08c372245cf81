#pragma once
// Text fields hold code points; scripts and the renderer speak UTF-8.
#include <string>
#include <string_view>

namespace swf {

// Bytes that do not decode stand for themselves.
std::u32string toUtf32(std::string_view utf8);
std::string toUtf8(std::u32string_view text);

}  // namespace swf
