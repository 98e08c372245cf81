#pragma once
// The character format of text fields, as scripts see it through TextFormat objects: every
// member may be unset. A character in a field carries a complete format; a format read over a
// range of characters keeps only what all of them share.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Text.h"

namespace swf {

struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;     // pixels
    std::optional<uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold, italic, underline, bullet;
    std::optional<std::string> url, target;
    std::optional<TextAlign> align;
    std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent;  // pixels
    std::optional<std::vector<double>> tabStops;

    // The format a new field starts with.
    static TextFormat defaults();
    // Members set in `over` replace these.
    void apply(const TextFormat& over);
    // Members that differ from `other` become unset.
    void keepCommon(const TextFormat& other);
    bool operator==(const TextFormat&) const = default;
};

}  // namespace swf
