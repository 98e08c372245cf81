#pragma once
// The container of a SWF file: signature, version, declared length, decompression of CWS (zlib)
// and ZWS (LZMA) bodies, and the body header (stage rectangle, frame rate, frame count).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Limits.h"
#include "model/SharedBytes.h"

namespace swf {

enum class Compression { None, Zlib, Lzma };

struct RectTwips {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t width() const { return xMax - xMin; }
    int32_t height() const { return yMax - yMin; }
};

// Declared lengths beyond this are cut here: decompression never grows past it.
inline constexpr uint32_t kMaxMovieLength = limits::kMovieBytes;

struct MovieFile {
    Compression compression = Compression::None;
    uint8_t version = 0;
    uint32_t declaredLength = 0;  // as written in the header, including the 8 header bytes
    RectTwips stage;
    double frameRate = 0;  // frames per second as stored (may be 0)
    uint16_t frameCount = 0;
    // The uncompressed file from offset 8 on; may be shorter than declared when the data was cut.
    SharedBytes body;
    size_t tagsOffset = 0;   // where the first tag starts within `body`
    bool truncated = false;  // fewer bytes than the header declares
    bool overLimit = false;  // the header declares more than kMaxMovieLength

    // Reads a whole file image; throws MovieError when it is not a SWF movie.
    static MovieFile parse(std::span<const uint8_t> file);
    // The same, keeping the file's own bytes as the body of an uncompressed movie (no copy).
    static MovieFile parse(std::vector<uint8_t>&& file);
    static MovieFile parse(const SharedBytes& file);
    // Reads the file at `path`; throws MovieError with the path when it cannot be opened.
    static MovieFile load(const std::string& path);

private:
    // `whole`, when given, holds `file`: an uncompressed body is a part of it.
    static MovieFile parse(std::span<const uint8_t> file, const SharedBytes* whole);
};

}  // namespace swf
