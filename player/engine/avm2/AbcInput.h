#pragma once
// Bounds-checked reading of the ABC primitive encodings (u8, u16, s24, the 1-5 byte u30/u32/s32,
// d64, strings). Every fault is VerifyError #1107, the format's "corrupt, read out of bounds".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace swf::avm2 {

class AbcInput {
public:
    explicit AbcInput(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint8_t u8();
    uint16_t u16();
    int32_t s24();
    uint32_t u32();
    uint32_t u30();
    int32_t s32() { return static_cast<int32_t>(u32()); }
    double d64();
    std::string string();
    std::span<const uint8_t> take(size_t n);
    // A count of items each at least `minBytes` long: larger than what is left is corrupt.
    uint32_t count(size_t minBytes = 1);

private:
    void need(size_t n) const;

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace swf::avm2
