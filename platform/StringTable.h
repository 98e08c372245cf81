#pragma once
// The program's own string table, as the window settings are read from it.
#include <string>

// Entry `ident` in the locale's encoding, at most 1023 bytes (the size of the reading buffer less
// its terminator); a missing entry reads as empty text.
std::string LoadStr(int ident);

// Encodes UTF-16 text in the locale's encoding and keeps at most `maxBytes` bytes of it, never
// cutting a character in two.
std::string LocalTextWithin(const std::u16string& text, size_t maxBytes);
