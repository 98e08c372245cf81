#pragma once
// Movies the script fuzz targets wrap their input in, written byte by byte so every input byte
// lands where it is meant to (no builder that checks or rewrites what it is given).
#include <cstdint>
#include <span>
#include <vector>

namespace fuzzmovie {

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A long-form tag header, whatever the body's length.
inline void tag(std::vector<uint8_t>& out, uint16_t code, std::span<const uint8_t> body) {
    put16(out, static_cast<uint32_t>(code << 6) | 0x3F);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// An uncompressed header of 550 x 400 pixels; finish() writes its length.
inline std::vector<uint8_t> header(uint8_t version, uint8_t framesPerSecond, uint16_t frames) {
    // RECT with 15-bit fields 0, 11000, 0, 8000.
    std::vector<uint8_t> out = {'F',  'W',  'S',  version, 0,    0,    0,    0,   0x78,
                                0x00, 0x05, 0x5F, 0x00,    0x00, 0x0F, 0xA0, 0x00};
    put16(out, static_cast<uint32_t>(framesPerSecond) << 8);
    put16(out, frames);
    return out;
}

// The End tag and the file length in the header.
inline std::vector<uint8_t> finish(std::vector<uint8_t> out) {
    tag(out, 0, {});
    const auto length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return out;
}

}  // namespace fuzzmovie
