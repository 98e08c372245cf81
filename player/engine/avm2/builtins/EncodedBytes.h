#pragma once
// The byte level of ByteArray's two object encodings (Amf0.cpp, Amf3.cpp): numbers in network
// order, output kept within a byte array's limit, and input read with every length checked
// against what is left. Running out of input is the format's EOFError, a bad marker or index
// its RangeError.
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "avm2/Machine.h"
#include "avm2/builtins/ByteArrayObject.h"

namespace swf::avm2::encoding {

class ByteWriter {
protected:
    ByteWriter(Machine& m, std::vector<uint8_t>& out) : m_(m), out_(out) {}

    void byte(uint8_t b) { out_.push_back(b); }
    void bigEndian(uint64_t v, int bytes) {
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            byte(static_cast<uint8_t>(v >> shift));
    }
    void number(double d) { bigEndian(std::bit_cast<uint64_t>(d), 8); }
    void raw(const uint8_t* data, size_t n) {
        if (out_.size() + n > kMaxByteArrayLength)
            m_.throwError(ErrorType::MemoryError, 1000, "The system is out of memory.");
        out_.insert(out_.end(), data, data + n);
    }

    Machine& m_;
    std::vector<uint8_t>& out_;
};

class ByteReader {
public:
    size_t position() const { return at_; }

protected:
    ByteReader(Machine& m, std::span<const uint8_t> bytes, size_t at)
        : m_(m), bytes_(bytes), at_(at) {}

    [[noreturn]] void endOfFile() {
        m_.throwError(ErrorType::EOFError, 2030, "End of file was encountered.");
    }
    [[noreturn]] void outOfBounds() {
        m_.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
    }

    size_t remaining() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }
    const uint8_t* take(size_t n) {
        if (n > remaining()) endOfFile();
        const uint8_t* from = bytes_.data() + at_;
        at_ += n;
        return from;
    }
    uint8_t byte() { return *take(1); }
    uint64_t bigEndian(int bytes) {
        const uint8_t* from = take(static_cast<size_t>(bytes));
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | from[i];
        return v;
    }
    double number() { return std::bit_cast<double>(bigEndian(8)); }

    Machine& m_;
    std::span<const uint8_t> bytes_;
    size_t at_;
};

}  // namespace swf::avm2::encoding
