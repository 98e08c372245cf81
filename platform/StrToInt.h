#pragma once
// The platform's string-to-integer conversion, used for the window settings the program carries.
#include <cstdint>
#include <string>

// Reads `text` as a signed 32-bit integer: leading spaces, an optional sign, then decimal digits or
// a hexadecimal prefix ("$", "x", "X", "0x", "0X") and hexadecimal digits, nothing after them.
// Hexadecimal values are 32-bit patterns ("$FFFFFFFF" is -1). Anything else throws EConvertError
// "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);
