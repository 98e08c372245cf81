/*
 * Bytes and bit fields go into one buffer through ByteWriter, and the record writers build on it.
 * Bits gather in a partial byte until eight are there; whole-byte writes flush it first, padding
 * with zeros, so a byte field always starts on a boundary. Most records here store a width first
 * and then their fields at that width, which is why the sizes are worked out before anything is
 * written.
 */
#include "SwfWriter.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace builder {

// The low half goes first, so the eight bytes are little-endian as a whole.
void ByteWriter::f64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::string(const std::string& s) {
    flushBits();
    out_.insert(out_.end(), s.begin(), s.end());
    out_.push_back(0);
}

void ByteWriter::bytes(const std::vector<uint8_t>& b) {
    flushBits();
    out_.insert(out_.end(), b.begin(), b.end());
}

// Takes the low `nbits` bits of `v`, highest first, and ignores the rest, which is what lets sb()
// pass negative numbers: -1 in 3 bits is 111. Writing 5 in 3 bits, then 1 in 1 bit, and flushing
// gives 1011 0000, or 0xB0. A width of 0 writes nothing.
void ByteWriter::ub(uint32_t v, int nbits) {
    for (int i = nbits - 1; i >= 0; --i) {
        bitBuffer_ = (bitBuffer_ << 1) | ((v >> i) & 1u);
        if (++bitCount_ == 8) {
            out_.push_back(static_cast<uint8_t>(bitBuffer_));
            bitBuffer_ = 0;
            bitCount_ = 0;
        }
    }
}

void ByteWriter::flushBits() {
    if (bitCount_ == 0) return;
    out_.push_back(static_cast<uint8_t>(bitBuffer_ << (8 - bitCount_)));
    bitBuffer_ = 0;
    bitCount_ = 0;
}

int unsignedBits(uint32_t v) { return v == 0 ? 0 : 32 - std::countl_zero(v); }

// A negative value is inverted first because two's complement reaches one further down than up: -4
// fits in 3 bits, 4 needs 4. Zero takes 1 bit.
int signedBits(int32_t v) {
    const uint32_t magnitude = v < 0 ? static_cast<uint32_t>(~v) : static_cast<uint32_t>(v);
    return unsignedBits(magnitude) + 1;
}

void writeRect(ByteWriter& w, const Rect& r) {
    int n = 1;
    for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) n = std::max(n, signedBits(v));
    w.ub(n, 5);
    w.sb(r.xMin, n);
    w.sb(r.xMax, n);
    w.sb(r.yMin, n);
    w.sb(r.yMax, n);
    w.flushBits();
}

Matrix Matrix::rotate(double radians, int32_t tx, int32_t ty) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, tx, ty};
}

void writeMatrix(ByteWriter& w, const Matrix& m) {
    auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    // Scale and rotation are left out when they have no effect, and each is written as a pair if
    // either half differs. The identity comes to 7 zero bits, padded to one zero byte.
    const bool hasScale = m.a != 1.0 || m.d != 1.0;
    w.ub(hasScale, 1);
    if (hasScale) {
        const int n = std::max(signedBits(fixed(m.a)), signedBits(fixed(m.d)));
        w.ub(n, 5);
        w.sb(fixed(m.a), n);
        w.sb(fixed(m.d), n);
    }
    const bool hasRotate = m.b != 0.0 || m.c != 0.0;
    w.ub(hasRotate, 1);
    if (hasRotate) {
        const int n = std::max(signedBits(fixed(m.b)), signedBits(fixed(m.c)));
        w.ub(n, 5);
        w.sb(fixed(m.b), n);
        w.sb(fixed(m.c), n);
    }
    // signedBits(0) is 1, so no translation needs its own case to get a width of 0.
    const int n = (m.tx == 0 && m.ty == 0) ? 0 : std::max(signedBits(m.tx), signedBits(m.ty));
    w.ub(n, 5);
    w.sb(m.tx, n);
    w.sb(m.ty, n);
    w.flushBits();
}

void writeColorTransform(ByteWriter& w, const ColorTransform& cx, bool withAlpha) {
    const bool hasMul = cx.rMul != 256 || cx.gMul != 256 || cx.bMul != 256 || (withAlpha && cx.aMul != 256);
    const bool hasAdd = cx.rAdd != 0 || cx.gAdd != 0 || cx.bAdd != 0 || (withAlpha && cx.aAdd != 0);
    int n = 1;
    if (hasMul)
        for (int v : {cx.rMul, cx.gMul, cx.bMul, cx.aMul}) n = std::max(n, signedBits(v));
    if (hasAdd)
        for (int v : {cx.rAdd, cx.gAdd, cx.bAdd, cx.aAdd}) n = std::max(n, signedBits(v));
    // The add flag comes before the multiply flag, yet the multiply terms are written first. The
    // width has 4 bits, so terms may take up to 15; a multiplier of 256 takes 10.
    w.ub(hasAdd, 1);
    w.ub(hasMul, 1);
    w.ub(n, 4);
    if (hasMul) {
        w.sb(cx.rMul, n), w.sb(cx.gMul, n), w.sb(cx.bMul, n);
        if (withAlpha) w.sb(cx.aMul, n);
    }
    if (hasAdd) {
        w.sb(cx.rAdd, n), w.sb(cx.gAdd, n), w.sb(cx.bAdd, n);
        if (withAlpha) w.sb(cx.aAdd, n);
    }
    w.flushBits();
}

std::vector<uint8_t> makeTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong) {
    ByteWriter w;
    // The header packs the code above a 6-bit length, where 0x3F means that a 32-bit length
    // follows. A body of 63 bytes therefore needs the long form; code 32 with 10 bytes gives
    // 0x080A.
    if (body.size() < 0x3F && !forceLong) {
        w.u16(static_cast<uint16_t>((code << 6) | body.size()));
    } else {
        w.u16(static_cast<uint16_t>((code << 6) | 0x3F));
        w.u32(static_cast<uint32_t>(body.size()));
    }
    w.bytes(body);
    return w.take();
}

}  // namespace builder
