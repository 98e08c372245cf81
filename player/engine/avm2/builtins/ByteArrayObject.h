#pragma once
// A ByteArray's state: its bytes, position, byte order and object encoding, with the bounded
// reads and growing writes every method of the class goes through.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "avm2/Machine.h"

namespace swf::avm2 {

// A byte array may not grow past this, nor may uncompress produce more (a small hostile input
// could otherwise inflate to gigabytes).
constexpr size_t kMaxByteArrayLength = 256u << 20;

class Amf3Writer;
class Amf3Reader;

class ByteArrayObject : public Object {
public:
    using Object::Object;

    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    bool littleEndian = false;
    uint32_t objectEncoding = 3;
    // The AMF 3 write or read whose writeExternal or readExternal is running with this array
    // (Amf3.cpp): writeObject and readObject called from there continue its reference tables.
    Amf3Writer* externalWriter = nullptr;
    Amf3Reader* externalReader = nullptr;

    bool getIndex(Machine&, uint32_t i, Value& out) override {
        out = i < bytes.size() ? Value::integer(bytes[i]) : Value();
        return true;
    }
    bool setIndex(Machine& m, uint32_t i, const Value& v) override {
        if (i >= bytes.size()) resize(m, static_cast<size_t>(i) + 1);
        bytes[i] = static_cast<uint8_t>(m.toInt32(v));
        return true;
    }
    bool hasIndex(uint32_t i) const override { return i < bytes.size(); }
    bool deleteIndex(uint32_t) override { return false; }

    void resize(Machine& m, size_t length) {
        if (length > kMaxByteArrayLength)
            m.throwError(ErrorType::MemoryError, 1000, "The system is out of memory.");
        constexpr size_t kLargeStep = size_t{1} << 20;
        if (length > bytes.size() + kLargeStep) m.checkHeapGrowth(length);
        bytes.resize(length);
    }

    // Takes `count` bytes at the position, in stored order.
    const uint8_t* take(Machine& m, size_t count) {
        if (position > bytes.size() || bytes.size() - position < count)
            m.throwError(ErrorType::EOFError, 2030, "End of file was encountered.");
        const uint8_t* at = bytes.data() + position;
        position += static_cast<uint32_t>(count);
        return at;
    }

    void put(Machine& m, const uint8_t* data, size_t count) {
        if (static_cast<size_t>(position) + count > bytes.size()) resize(m, position + count);
        if (count) std::memcpy(bytes.data() + position, data, count);
        position += static_cast<uint32_t>(count);
    }

    // An integer or float of N bytes, in the array's byte order.
    template <typename T>
    T read(Machine& m) {
        const uint8_t* at = take(m, sizeof(T));
        uint8_t raw[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            raw[i] = at[littleEndian == (std::endian::native == std::endian::little)
                            ? i
                            : sizeof(T) - 1 - i];
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

    template <typename T>
    void write(Machine& m, T v) {
        uint8_t raw[sizeof(T)], ordered[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            ordered[i] = raw[littleEndian == (std::endian::native == std::endian::little)
                                 ? i
                                 : sizeof(T) - 1 - i];
        put(m, ordered, sizeof(T));
    }
};

inline ByteArrayObject* asByteArray(const Value& v) {
    return v.isObject() ? dynamic_cast<ByteArrayObject*>(v.asObject()) : nullptr;
}

}  // namespace swf::avm2
