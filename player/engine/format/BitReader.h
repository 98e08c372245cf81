#pragma once
// Bounds-checked reader over a byte range: little-endian integers and MSB-first bit fields.
// Every read past the end throws MovieError; nothing here trusts a length from the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/MovieError.h"

namespace swf {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes, size_t baseOffset = 0)
        : bytes_(bytes), base_(baseOffset) {}

    size_t position() const { return pos_; }
    // Offset of the read position within the whole file body, for error messages.
    size_t fileOffset() const { return base_ + pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::span<const uint8_t> bytes() const { return bytes_; }

    void align() { bits_ = 0; }
    void skip(size_t n);
    void seek(size_t pos);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    float f32();
    double f64();
    // 8.8 and 16.16 fixed point.
    double fixed8() { return s16() / 256.0; }
    double fixed16() { return s32() / 65536.0; }
    // A zero-terminated string (the terminator is consumed, not returned).
    std::string string();
    std::span<const uint8_t> take(size_t n);

    uint32_t ub(int nbits);
    int32_t sb(int nbits);
    double fb(int nbits) { return sb(nbits) / 65536.0; }

private:
    [[noreturn]] void overrun(size_t wanted) const;

    std::span<const uint8_t> bytes_;
    size_t base_ = 0;
    size_t pos_ = 0;
    uint32_t bitBuffer_ = 0;
    int bits_ = 0;
};

}  // namespace swf
