/*
 * Finds a frame by its label with a linear scan over the frames, comparing names byte by byte
 * after lower-casing.
 */
#include "model/Timeline.h"

#include <cctype>

namespace swf {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// When several frames carry the same label the lowest index wins; an unknown label gives nullopt.
std::optional<int> TimelineDef::frameOfLabel(std::string_view label) const {
    for (size_t f = 0; f < frames.size(); ++f)
        for (const auto& l : frames[f].labels)
            if (equalsIgnoringCase(l, label)) return static_cast<int>(f);
    return std::nullopt;
}

}  // namespace swf
