/*
 * Moves one cursor over the bytes for two kinds of read. Byte reads first call align(), which
 * drops the unread bits of a started byte, then check the remaining length and advance. Bit reads
 * keep the current byte in bitBuffer_ and its unread bit count in bits_, so consecutive fields can
 * share a byte.
 */
#include "format/BitReader.h"

#include <bit>
#include <cstring>

namespace swf {

void BitReader::overrun(size_t wanted) const {
    throw MovieError("unexpected end of data at offset " + std::to_string(base_ + pos_) + " (" +
                     std::to_string(wanted) + " more bytes needed)");
}

void BitReader::skip(size_t n) {
    align();
    if (n > remaining()) overrun(n);
    pos_ += n;
}

// A position equal to the size is allowed and leaves the reader at its end.
void BitReader::seek(size_t pos) {
    align();
    if (pos > bytes_.size()) overrun(pos - bytes_.size());
    pos_ = pos;
}

uint8_t BitReader::u8() {
    align();
    if (remaining() < 1) overrun(1);
    return bytes_[pos_++];
}

uint16_t BitReader::u16() {
    align();
    if (remaining() < 2) overrun(2);
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t BitReader::u32() {
    align();
    if (remaining() < 4) overrun(4);
    uint32_t v = 0;
    // Goes from the last byte down, so 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + i];
    pos_ += 4;
    return v;
}

float BitReader::f32() {
    return std::bit_cast<float>(u32());
}

double BitReader::f64() {
    const uint64_t lo = u32();
    const uint64_t hi = u32();
    return std::bit_cast<double>((hi << 32) | lo);
}

std::string BitReader::string() {
    align();
    const auto* start = bytes_.data() + pos_;
    const auto* zero = static_cast<const uint8_t*>(std::memchr(start, 0, remaining()));
    if (!zero) overrun(remaining() + 1);
    std::string s(reinterpret_cast<const char*>(start), static_cast<size_t>(zero - start));
    pos_ += s.size() + 1;
    return s;
}

// Returns a view, not a copy, so the underlying bytes must outlive it.
std::span<const uint8_t> BitReader::take(size_t n) {
    align();
    if (n > remaining()) overrun(n);
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
}

uint32_t BitReader::ub(int nbits) {
    uint32_t v = 0;
    for (int i = 0; i < nbits; ++i) {
        if (bits_ == 0) {
            if (remaining() < 1) overrun(1);
            bitBuffer_ = bytes_[pos_++];
            bits_ = 8;
        }
        v = (v << 1) | ((bitBuffer_ >> (bits_ - 1)) & 1u);
        --bits_;
    }
    return v;
}

int32_t BitReader::sb(int nbits) {
    uint32_t v = ub(nbits);
    // Copies the sign bit upwards: five bits 11101 read as 29 become -3. The range check keeps
    // both shift counts valid, as widths of 0 and 32 need no extension.
    if (nbits > 0 && nbits < 32 && (v & (1u << (nbits - 1)))) v |= ~0u << nbits;
    return static_cast<int32_t>(v);
}

}  // namespace swf
