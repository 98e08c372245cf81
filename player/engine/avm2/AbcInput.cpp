/*
 * Decodes little-endian and variable-length values from a byte span through one cursor, pos_,
 * which only moves forward. Fixed-size reads call need before touching bytes, so a failed one
 * leaves the cursor where it was; variable-length reads are built on u8 and may stop partway.
 */
#include "avm2/AbcInput.h"

#include <bit>
#include <cstring>

#include "avm2/VerifyError.h"

namespace swf::avm2 {

// Compares with what is left, not pos_ + n, which could wrap for a huge n.
void AbcInput::need(size_t n) const {
    if (n > remaining())
        throw VerifyError(1107, "The ABC data is corrupt, attempt to read out of bounds (" +
                                    std::to_string(n) + " bytes at offset " + std::to_string(pos_) +
                                    ").");
}

uint8_t AbcInput::u8() {
    need(1);
    return bytes_[pos_++];
}

uint16_t AbcInput::u16() {
    need(2);
    const uint16_t v = bytes_[pos_] | bytes_[pos_ + 1] << 8;
    pos_ += 2;
    return v;
}

int32_t AbcInput::s24() {
    need(3);
    int32_t v = bytes_[pos_] | bytes_[pos_ + 1] << 8 | bytes_[pos_ + 2] << 16;
    pos_ += 3;
    // Bit 23 is the sign: FF FF FF reads as 0xFFFFFF and becomes -1.
    if (v & 0x800000) v -= 0x1000000;
    return v;
}

// Seven bits per byte, lowest group first, the high bit meaning more follow: AC 02 gives 0x2C + (2
// << 7) = 300. Of a fifth byte only the low four bits fit.
uint32_t AbcInput::u32() {
    const size_t start = pos_;
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = u8();
        v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    throw VerifyError(1107, "The ABC data is corrupt: an integer at offset " +
                                std::to_string(start) + " is longer than 5 bytes.");
}

uint32_t AbcInput::u30() {
    const size_t start = pos_;
    const uint32_t v = u32();
    if (v >= (1u << 30))
        throw VerifyError(1107, "The ABC data is corrupt: a u30 at offset " +
                                    std::to_string(start) + " exceeds 30 bits.");
    return v;
}

double AbcInput::d64() {
    need(8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes_[pos_ + i];
    pos_ += 8;
    return std::bit_cast<double>(bits);
}

std::string AbcInput::string() {
    const uint32_t size = u30();
    const auto bytes = take(size);
    return std::string(bytes.begin(), bytes.end());
}

// Returns a view into the input, not a copy, so it lasts only as long as those bytes.
std::span<const uint8_t> AbcInput::take(size_t n) {
    need(n);
    const auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
}

uint32_t AbcInput::count(size_t minBytes) {
    const size_t start = pos_;
    const uint32_t n = u30();
    // The product is taken in 64 bits so it cannot wrap. With 10 bytes left and minBytes 4, a
    // count of 2 passes and 3 throws.
    if (static_cast<uint64_t>(n) * minBytes > remaining())
        throw VerifyError(1107, "The ABC data is corrupt: a count of " + std::to_string(n) +
                                    " at offset " + std::to_string(start) +
                                    " exceeds the bytes left.");
    return n;
}

}  // namespace swf::avm2
