#pragma once
// The plain text an edit text's initial value reduces to: markup removed, password masked.
#include <string>
#include <string_view>
#include <vector>

#include "model/Text.h"

namespace swf {

// The text a field shows for `value`: markup stripped when the field is HTML, line ends made
// '\n', everything after the first line dropped for a single-line field, each character a '*'
// for a password field.
std::string displayedText(const EditTextDef& field, std::string_view value);

// Code points of UTF-8 text; bytes that do not decode stand for themselves.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace swf
