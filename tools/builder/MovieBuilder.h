#pragma once
// Writes SWF movies in code, so tests, benchmarks and the demo make the movies they need instead of
// checking in binaries.
//
//   builder::MovieBuilder m({.version = 6, .width = 540, .height = 390, .frameRate = 12});
//   m.setBackground({255, 255, 255});
//   m.showFrame();
//   std::vector<uint8_t> bytes = m.build(builder::Compression::Zlib);
//
// The builder writes exactly what it is asked for; it does not check that a movie makes sense, so
// tests can also write damaged ones (see `rawTag`).
#include <cstdint>
#include <string>
#include <vector>

#include "DisplayTags.h"
#include "ShapeBuilder.h"
#include "SwfWriter.h"

namespace builder {

enum class Compression { None, Zlib, Lzma };

struct MovieHeader {
    uint8_t version = 6;
    int width = 540;  // stage size in pixels
    int height = 390;
    double frameRate = 12;
};

class MovieBuilder : public TimelineWriter {
public:
    explicit MovieBuilder(MovieHeader header = {}) : header_(header) {}

    const MovieHeader& header() const { return header_; }

    // SetBackgroundColor.
    void setBackground(Rgba color);
    // ShowFrame: ends the current frame.
    void showFrame() override;
    // Any tag, body as given (for damaged files and tags the builder does not know yet).
    void rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong = false) override;
    // ExportAssets naming one character.
    void exportAsset(uint16_t id, const std::string& name);
    // Definitions under fresh character ids; each returns the id.
    uint16_t defineShape(const ShapeBuilder& shape);
    uint16_t defineSprite(const SpriteBuilder& sprite);
    // A fresh character id (1, 2, ...).
    uint16_t nextCharacterId() { return nextId_++; }
    // Number of ShowFrame tags written so far.
    int frameCount() const { return frames_; }

    // The whole file: header, tags and the End tag. The frame count in the header is the number
    // of frames shown, unless `declaredFrameCount` is set.
    std::vector<uint8_t> build(Compression compression = Compression::None) const;
    int declaredFrameCount = -1;

private:
    MovieHeader header_;
    std::vector<uint8_t> tags_;
    uint16_t nextId_ = 1;
    int frames_ = 0;
};

// Compresses an uncompressed (FWS) movie image into CWS or ZWS.
std::vector<uint8_t> compressMovie(const std::vector<uint8_t>& fws, Compression compression);

}  // namespace builder
