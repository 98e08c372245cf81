#pragma once
// Low-level writers for the SWF byte format: little-endian integers, MSB-first bit fields,
// RECT/MATRIX/CXFORM records and tag headers. The movie builder composes these.
#include <cstdint>
#include <string>
#include <vector>

namespace builder {

class ByteWriter {
public:
    void u8(uint8_t v) { flushBits(); out_.push_back(v); }
    void u16(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void s32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f64(double v);
    void f32(float v);
    void fixed8(double v) { s16(static_cast<int16_t>(v * 256.0)); }
    void fixed16(double v) { s32(static_cast<int32_t>(v * 65536.0)); }
    void string(const std::string& s);  // with its terminating zero
    void bytes(const std::vector<uint8_t>& b);

    void ub(uint32_t v, int nbits);
    void sb(int32_t v, int nbits) { ub(static_cast<uint32_t>(v), nbits); }
    void flushBits();

    const std::vector<uint8_t>& data() { flushBits(); return out_; }
    std::vector<uint8_t> take() { flushBits(); return std::move(out_); }
    size_t size() { flushBits(); return out_.size(); }

private:
    std::vector<uint8_t> out_;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

// Bits needed to store `v` as a signed / unsigned bit field.
int signedBits(int32_t v);
int unsignedBits(uint32_t v);

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};
void writeRect(ByteWriter& w, const Rect& r);

// x' = a*x + c*y + tx; y' = b*x + d*y + ty (tx, ty in twips)
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    int32_t tx = 0, ty = 0;
    static Matrix translate(int32_t tx, int32_t ty) { return {1, 0, 0, 1, tx, ty}; }
    static Matrix scale(double sx, double sy, int32_t tx = 0, int32_t ty = 0) { return {sx, 0, 0, sy, tx, ty}; }
    static Matrix rotate(double radians, int32_t tx = 0, int32_t ty = 0);
};
void writeMatrix(ByteWriter& w, const Matrix& m);

// Colour transform: multiply terms in 8.8 (256 = 1.0), add terms in 0..255 units.
struct ColorTransform {
    int16_t rMul = 256, gMul = 256, bMul = 256, aMul = 256;
    int16_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
};
void writeColorTransform(ByteWriter& w, const ColorTransform& cx, bool withAlpha);

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A whole tag: header (short or long form) followed by the body.
std::vector<uint8_t> makeTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong = false);

}  // namespace builder
