#pragma once
// The byte level of ByteArray's two object encodings (Amf0.cpp, Amf3.cpp): numbers in network
// order, output kept within a byte array's limit, and input read with every length checked
// against what is left. Running out of input is the format's EOFError, a bad marker or index
// its RangeError.
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "avm2/Machine.h"
#include "avm2/builtins/ByteArrayObject.h"
#include "avm2/builtins/ObjectEncoding.h"

namespace swf::avm2::encoding {

// Where one writeObject call's bytes go: gathered here and put into the byte array at its
// position at the end, and before a class's writeExternal writes there itself, so that what it
// writes follows what came before.
struct Output {
    explicit Output(ByteArrayObject& into) : target(into) {}

    void flush(Machine& m) {
        target.put(m, pending.data(), pending.size());
        pending.clear();
    }

    ByteArrayObject& target;
    std::vector<uint8_t> pending;
};

class ByteWriter {
protected:
    ByteWriter(Machine& m, Output& output) : m_(m), output_(output), out_(output.pending) {}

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
    Output& output_;
    std::vector<uint8_t>& out_;
};

class ByteReader {
public:
    size_t position() const { return at_; }

protected:
    // Reads the array's bytes as they are at each step: a class's readExternal, run in the
    // middle of a value, may change them.
    ByteReader(Machine& m, ByteArrayObject& source, size_t at) : m_(m), source_(source), at_(at) {}

    [[noreturn]] void endOfFile() {
        m_.throwError(ErrorType::EOFError, 2030, "End of file was encountered.");
    }
    [[noreturn]] void outOfBounds() {
        m_.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
    }

    size_t remaining() const { return at_ < source_.bytes.size() ? source_.bytes.size() - at_ : 0; }
    // Valid until a script runs.
    const uint8_t* take(size_t n) {
        if (n > remaining()) endOfFile();
        const uint8_t* from = source_.bytes.data() + at_;
        at_ += n;
        return from;
    }
    uint8_t byte() { return *take(1); }
    // Before `count` elements of at least `width` bytes each: data too short for them ends the
    // read before anything is allocated, and a large step asks the heap budget for
    // `valueBytes` an element.
    void expectElements(size_t count, size_t width, size_t valueBytes) {
        constexpr size_t kLargeCount = 65536;
        if (count > remaining() / width) endOfFile();
        if (count > kLargeCount) m_.checkHeapGrowth(count * valueBytes);
    }
    uint64_t bigEndian(int bytes) {
        const uint8_t* from = take(static_cast<size_t>(bytes));
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | from[i];
        return v;
    }
    double number() { return std::bit_cast<double>(bigEndian(8)); }
    // UTF-8 text `length` bytes long, within the machine's string limit.
    String text(uint64_t length) {
        const auto* from = reinterpret_cast<const char*>(take(length));
        String s = fromUtf8(std::string_view(from, length));
        m_.checkStringLength(s.size());
        return s;
    }
    // A class of the library a value is made of; a script that removed it gets the format's
    // RangeError.
    ClassObject* library(const char16_t* name) {
        ClassObject* cls = classNamed(m_, name);
        if (!cls) outOfBounds();
        return cls;
    }

    Machine& m_;
    ByteArrayObject& source_;
    size_t at_;
};

}  // namespace swf::avm2::encoding
