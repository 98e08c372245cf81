/*
 * Collects a movie as one growing run of finished tag bytes and wraps it into a file on demand.
 * Control and definition methods all pass through rawTag, which appends at once, so the order of
 * calls is the order of tags in the file. build leaves that state untouched, so it can be called
 * repeatedly, with more tags added in between.
 */
#include "MovieBuilder.h"

#include <lzma.h>
#include <zlib.h>

#include <stdexcept>

namespace builder {

void MovieBuilder::setBackground(Rgba color) {
    rawTag(9, {color.r, color.g, color.b});
}

void MovieBuilder::showFrame() {
    rawTag(1, {});
    // Counted only here: a ShowFrame tag passed straight to rawTag as code 1 leaves the header's
    // frame count unchanged.
    ++frames_;
}

void MovieBuilder::rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong) {
    const auto tag = makeTag(code, body, forceLong);
    tags_.insert(tags_.end(), tag.begin(), tag.end());
}

void MovieBuilder::exportAsset(uint16_t id, const std::string& name) {
    ByteWriter body;
    body.u16(1);
    body.u16(id);
    body.string(name);
    rawTag(56, body.take());
}

uint16_t MovieBuilder::defineShape(const ShapeBuilder& shape) {
    // Drawn before the body is built, because the body itself begins with the id.
    const uint16_t id = nextCharacterId();
    rawTag(shape.tagCode(), shape.body(id));
    return id;
}

uint16_t MovieBuilder::defineSprite(const SpriteBuilder& sprite) {
    const uint16_t id = nextCharacterId();
    rawTag(39, sprite.body(id));
    return id;
}

std::vector<uint8_t> MovieBuilder::build(Compression compression) const {
    ByteWriter body;
    // Pixels become twips at 20 each, so a width of 540 gives an xMax of 10800.
    writeRect(body, {0, header_.width * 20, 0, header_.height * 20});
    body.fixed8(header_.frameRate);
    body.u16(static_cast<uint16_t>(declaredFrameCount >= 0 ? declaredFrameCount : frames_));
    body.bytes(tags_);
    body.bytes(makeTag(0, {}));
    const auto& b = body.data();

    ByteWriter file;
    file.u8('F'), file.u8('W'), file.u8('S');
    file.u8(header_.version);
    // Counts the 8 header bytes too, and stays the uncompressed length because compressMovie
    // copies it as is.
    file.u32(static_cast<uint32_t>(b.size() + 8));
    file.bytes(b);
    return compression == Compression::None ? file.take() : compressMovie(file.take(), compression);
}

std::vector<uint8_t> compressMovie(const std::vector<uint8_t>& fws, Compression compression) {
    if (fws.size() < 8) throw std::invalid_argument("not a movie");
    std::vector<uint8_t> out(fws.begin(), fws.begin() + 8);
    const uint8_t* body = fws.data() + 8;
    const size_t bodySize = fws.size() - 8;
    if (compression == Compression::Zlib) {
        out[0] = 'C';
        // Worst-case size for the buffer; compress2 then overwrites it with the length really
        // used.
        uLongf size = compressBound(bodySize);
        std::vector<uint8_t> packed(size);
        if (compress2(packed.data(), &size, body, bodySize, 9) != Z_OK)
            throw std::runtime_error("zlib compression failed");
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }
    // ZWS: 'Z' 'W' 'S' version, length, compressed length, 5 property bytes, raw LZMA data.
    out[0] = 'Z';
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&ls, &options) != LZMA_OK) throw std::runtime_error("LZMA init failed");
    std::vector<uint8_t> packed(bodySize + bodySize / 2 + 1024);
    ls.next_in = body;
    ls.avail_in = bodySize;
    ls.next_out = packed.data();
    ls.avail_out = packed.size();
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK) rc = lzma_code(&ls, LZMA_FINISH);
    const size_t packedSize = packed.size() - ls.avail_out;
    // Released before the check, so the encoder's memory is freed on failure too.
    lzma_end(&ls);
    if (rc != LZMA_STREAM_END || packedSize < 13)
        throw std::runtime_error("LZMA compression failed");
    // The .lzma header is props(1) dict(4) size(8); the movie keeps props and dict only.
    const uint32_t compressedLength = static_cast<uint32_t>(packedSize - 13);
    // Little-endian and without the 13 header bytes: a packedSize of 113 is stored as 100,
    // although 5 property bytes still follow.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(compressedLength >> (8 * i)));
    out.insert(out.end(), packed.begin(), packed.begin() + 5);
    out.insert(out.end(), packed.begin() + 13,
               packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

}  // namespace builder
