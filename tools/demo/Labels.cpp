#include "Labels.h"

namespace demo {

// TEXT BUILDER PENDING: each body below becomes a text character once TextBuilder.h lands.

std::optional<uint16_t> defineButtonLabel(builder::MovieBuilder&, const std::string&) {
    return std::nullopt;
}

void addTitle(builder::MovieBuilder&, uint16_t) {}

void addStatusLine(builder::MovieBuilder&, uint16_t) {}

}  // namespace demo
