#pragma once
// Walks a tag stream (the main one or a sprite's): one header at a time, each body checked to lie
// within the bytes there are.
#include <cstddef>
#include <cstdint>
#include <span>

#include "format/BitReader.h"

namespace swf {

struct TagHeader {
    uint16_t code = 0;
    size_t fileOffset = 0;      // of the tag header, counted from the start of the file
    size_t bodyFileOffset = 0;  // of the body
    std::span<const uint8_t> body;
};

class TagStream {
public:
    // `bytes` is the stream; `fileOffset` is where it starts in the file.
    TagStream(std::span<const uint8_t> bytes, size_t fileOffset) : reader_(bytes, fileOffset) {}

    bool atEnd() const { return reader_.atEnd(); }
    // Reads the next header and body. Throws MovieError when either runs past the end.
    TagHeader next();

private:
    BitReader reader_;
};

}  // namespace swf
