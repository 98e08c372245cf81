// Text in a named character set, as ByteArray's readMultiByte and writeMultiByte take it: UTF-8,
// Latin-1 and UTF-16 by hand, every other set the C library's iconv converts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "avm2/Value.h"

namespace swf::avm2 {

class Charset {
public:
    static Charset utf8() { return Charset(Kind::Utf8, {}); }

    // The set a movie names (any case, with the aliases movies use), or nothing when neither
    // this player nor iconv knows the name.
    static std::optional<Charset> named(const String& name);

    // Invalid and truncated sequences become U+FFFD; the text ends at its first NUL.
    String decode(std::span<const uint8_t> bytes) const;
    // Characters the set lacks become '?'.
    std::string encode(const String& text) const;

private:
    enum class Kind : uint8_t { Utf8, Latin1, Utf16Le, Utf16Be, Iconv };
    Charset(Kind kind, std::string iconvName) : kind_(kind), iconvName_(std::move(iconvName)) {}

    Kind kind_;
    std::string iconvName_;
};

}  // namespace swf::avm2
