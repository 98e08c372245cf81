#pragma once
// The definition tags for fonts, text, bitmaps and morph shapes, read while the movie is read.
// A damaged one is skipped with a message on stderr: the character is left out and the movie
// reads on, so one bad image or font costs only itself.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "format/ReadBudget.h"
#include "format/TagStream.h"
#include "model/Bitmap.h"
#include "model/Movie.h"

namespace swf {

class MediaReader {
public:
    // Outlines read here count in `budget`, the movie's; decoded bitmaps in `bitmapMemory`.
    MediaReader(ReadBudget& budget, std::shared_ptr<BitmapMemory> bitmapMemory)
        : budget_(budget), bitmapMemory_(std::move(bitmapMemory)) {}

    // True for the tag codes `read` takes.
    static bool handles(uint16_t code);
    // The character the tag defines, if any and if it reads. Ids it refers to (bitmaps of fills,
    // fonts of text) stay ids: they are bound when drawn.
    std::optional<Character> read(const TagHeader& tag, uint8_t version);

private:
    std::optional<Character> readTag(const TagHeader& tag, uint8_t version);
    std::optional<Character> bitmapCharacter(const TagHeader& tag, BitReader& r);

    ReadBudget& budget_;
    // Fonts stay writable while the file is read, for DefineFontInfo (the latest of each id).
    std::map<uint16_t, std::shared_ptr<Font>> fonts_;
    std::vector<uint8_t> jpegTables_;
    std::shared_ptr<BitmapMemory> bitmapMemory_;
};

}  // namespace swf
