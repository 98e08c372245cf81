// flash.utils.ByteArray: bytes with a position and an endianness, typed reads and writes, text
// in UTF-8 and other character sets, compression, and [] access to single bytes.
#include <bit>
#include <cmath>
#include <cstring>

#include "avm2/builtins/Amf0.h"
#include "avm2/builtins/Amf3.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/ByteArrayObject.h"
#include "avm2/builtins/ByteCompression.h"
#include "avm2/builtins/Charsets.h"
#include "avm2/builtins/DataInterfaces.h"
#include "avm2/builtins/ObjectEncoding.h"

namespace swf::avm2 {
namespace {

// Every native below reaches its receiver through here, and readBytes and writeBytes their other
// array too. asByteArray uses a dynamic_cast, so an instance of a C++ subclass passes, while null,
// a primitive or another object ends in a TypeError.
ByteArrayObject& self(Machine& m, const Value& v) {
    ByteArrayObject* b = asByteArray(v);
    // throwError must not return, since the line after it dereferences the pointer.
    if (!b)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to ByteArray.");
    return *b;
}

// A name neither this player nor iconv knows is read and written as UTF-8, said once.
Charset charsetOf(Machine& m, const Value& v) {
    const String name = *m.toString(v);
    // Charset::named ignores ASCII case and answers nothing for a name it cannot resolve, so UTF-8
    // stands in and the script goes on without an exception.
    if (auto charset = Charset::named(name)) return *charset;
    m.notSupported("ByteArray character set " + toUtf8(name) + " (read and written as UTF-8)");
    return Charset::utf8();
}

// Going through Charset rather than straight to fromUtf8 cuts the text at the first zero byte. The
// five bytes 'a' 'b' 0 'c' 'd' decode to "ab", yet the callers have already moved the position
// past all five.
String decodeUtf8(const uint8_t* data, size_t count) {
    return Charset::utf8().decode(std::span(data, count));
}

// A missing argument arrives as undefined and means zlib. Other values are turned into text and
// matched exactly, so "ZLIB" is refused with an ArgumentError.
Compression compressionOf(Machine& m, const Value& v) {
    const String name = v.isUndefined() ? String(u"zlib") : *m.toString(v);
    if (name == u"zlib") return Compression::Zlib;
    if (name == u"deflate") return Compression::Deflate;
    if (name == u"lzma") return Compression::Lzma;
    m.throwError(ErrorType::ArgumentError, 2008,
                 "Parameter algorithm must be one of the accepted values.");
}

// Replaces the whole content, wherever the position was, and leaves the position at the new end,
// so a following write appends to the compressed data.
void compress(Machine& m, ByteArrayObject& b, const Value& algorithm) {
    b.bytes = compressBytes(b.bytes, compressionOf(m, algorithm));
    b.position = static_cast<uint32_t>(b.bytes.size());
}

// The counterpart of compress, except that the position goes to 0, ready for reading the result.
// Output is capped at kMaxByteArrayLength.
void uncompress(Machine& m, ByteArrayObject& b, const Value& algorithm) {
    auto out = uncompressBytes(b.bytes, compressionOf(m, algorithm), kMaxByteArrayLength);
    // Invalid data and output over the cap both end here. The result is still in `out`, so the
    // array keeps its old bytes and position.
    if (!out) m.throwError(ErrorType::IOError, 2058, "There was an error decompressing the data.");
    b.bytes = std::move(*out);
    b.position = 0;
}

// (name, reader) for the fixed-size reads.
using Reader = Value (*)(Machine&, ByteArrayObject&);
using Writer = void (*)(Machine&, ByteArrayObject&, const Value&);

}  // namespace

void installByteArrayClass(Machine& m) {
    ClassObject* cls = m.defineBuiltinClass("flash.utils", "ByteArray", m.builtins().objectClass);
    // Instances have to be ByteArrayObjects for self() to accept them. The class and prototype
    // come from `c`, the class passed in, and not from `cls`.
    cls->allocate = [](Machine& m, ClassObject* c) -> Object* {
        return m.heap().make<ByteArrayObject>(c, c->prototype);
    };

    m.addGetter(cls, "length", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(static_cast<double>(self(m, v).bytes.size()));
    });
    m.addSetter(cls, "length", [](Machine& m, const Value& v, std::span<const Value> args) {
        ByteArrayObject& b = self(m, v);
        // resize refuses a length over the limit before it touches the bytes. Bytes added by
        // growing are zero.
        b.resize(m, m.toUint32(arg(args, 0)));
        // Only shrinking can make this true: with the position at 8 in 10 bytes, setting the
        // length to 5 moves the position to 5.
        if (b.position > b.bytes.size()) b.position = static_cast<uint32_t>(b.bytes.size());
        return Value();
    });
    m.addGetter(cls, "position", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(self(m, v).position);
    });
    m.addSetter(cls, "position", [](Machine& m, const Value& v, std::span<const Value> args) {
        // Not clamped to the length. Past the end, reads throw an EOFError while a write fills the
        // gap with zeros: in a 4-byte array with the position at 6, writeByte gives length 7 with
        // bytes 4 and 5 zero.
        self(m, v).position = m.toUint32(arg(args, 0));
        return Value();
    });
    m.addGetter(cls, "bytesAvailable", [](Machine& m, const Value& v, std::span<const Value>) {
        const ByteArrayObject& b = self(m, v);
        // The position may lie past the end, where the unsigned subtraction would wrap round to a
        // huge number, hence the comparison first.
        return Value::number(
            b.position < b.bytes.size() ? static_cast<double>(b.bytes.size() - b.position) : 0);
    });
    m.addGetter(cls, "endian", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(self(m, v).littleEndian ? u"littleEndian" : u"bigEndian");
    });
    m.addSetter(cls, "endian", [](Machine& m, const Value& v, std::span<const Value> args) {
        const String endian = *m.toString(arg(args, 0));
        // Checked before the flag is set, so a refused value leaves the byte order as it was.
        // Changing the order affects later reads and writes only; stored bytes are not rearranged.
        if (endian != u"littleEndian" && endian != u"bigEndian")
            m.throwError(ErrorType::ArgumentError, 2008,
                         "Parameter type must be one of the accepted values.");
        self(m, v).littleEndian = endian == u"littleEndian";
        return Value();
    });
    m.addGetter(cls, "objectEncoding", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(self(m, v).objectEncoding);
    });
    m.addSetter(cls, "objectEncoding", [](Machine& m, const Value& v, std::span<const Value> args) {
        const uint32_t encoding = m.toUint32(arg(args, 0));
        // 0 selects AMF 0 and 3 selects AMF 3 in readObject and writeObject, which test only for 0
        // and treat the rest as AMF 3. This check is what keeps other numbers out.
        if (encoding != 0 && encoding != 3)
            m.throwError(ErrorType::ArgumentError, 2008,
                         "Parameter objectEncoding must be one of the accepted values.");
        self(m, v).objectEncoding = encoding;
        return Value();
    });

    // Each reader captures nothing, so it fits a plain function pointer. Bounds checks and
    // position moves happen in take, which read also uses. The C++ type given to read sets both
    // the width and the sign: bytes FF FE in big-endian order are -2 to readShort and 65534 to
    // readUnsignedShort. readUnsignedInt answers through Value::number because values from
    // 2147483648 up do not fit a signed 32-bit integer.
    const std::pair<const char*, Reader> readers[] = {
        {"readBoolean",
         [](Machine& m, ByteArrayObject& b) { return Value::boolean(*b.take(m, 1) != 0); }},
        {"readByte",
         [](Machine& m, ByteArrayObject& b) {
             // The cast brings back the sign: byte 0xFF reads as -1 here and as 255 in
             // readUnsignedByte.
             return Value::integer(static_cast<int8_t>(*b.take(m, 1)));
         }},
        {"readUnsignedByte",
         [](Machine& m, ByteArrayObject& b) { return Value::integer(*b.take(m, 1)); }},
        {"readShort",
         [](Machine& m, ByteArrayObject& b) { return Value::integer(b.read<int16_t>(m)); }},
        {"readUnsignedShort",
         [](Machine& m, ByteArrayObject& b) { return Value::integer(b.read<uint16_t>(m)); }},
        {"readInt",
         [](Machine& m, ByteArrayObject& b) { return Value::integer(b.read<int32_t>(m)); }},
        {"readUnsignedInt",
         [](Machine& m, ByteArrayObject& b) { return Value::number(b.read<uint32_t>(m)); }},
        {"readFloat",
         [](Machine& m, ByteArrayObject& b) { return Value::number(b.read<float>(m)); }},
        {"readDouble",
         [](Machine& m, ByteArrayObject& b) { return Value::number(b.read<double>(m)); }},
        {"readUTF",
         [](Machine& m, ByteArrayObject& b) {
             // The prefix counts bytes, not characters, and follows the array's byte order, so
             // writer and reader must agree on endian.
             const uint16_t length = b.read<uint16_t>(m);
             const uint8_t* at = b.take(m, length);
             return Value::string(decodeUtf8(at, length));
         }},
    };
    // The function pointer is copied into each closure, because the table is local and gone once
    // this function returns.
    for (const auto& [name, reader] : readers)
        m.addMethod(cls, name,
                    [reader = reader](Machine& m, const Value& v, std::span<const Value>) {
                        return reader(m, self(m, v));
                    });

    // Each writer converts the script value first and then hands bytes to put, which overwrites at
    // the position, grows the array when needed and moves the position on. Integers keep their low
    // bits: writeShort of 65537 stores 1.
    const std::pair<const char*, Writer> writers[] = {
        {"writeBoolean",
         [](Machine& m, ByteArrayObject& b, const Value& v) {
             const uint8_t byte = m.toBoolean(v) ? 1 : 0;
             b.put(m, &byte, 1);
         }},
        {"writeByte",
         [](Machine& m, ByteArrayObject& b, const Value& v) {
             // Only the low 8 bits stay: 300 is stored as 44 and -1 as 255.
             const auto byte = static_cast<uint8_t>(m.toInt32(v));
             b.put(m, &byte, 1);
         }},
        {"writeShort", [](Machine& m, ByteArrayObject& b,
                          const Value& v) { b.write(m, static_cast<uint16_t>(m.toInt32(v))); }},
        {"writeInt",
         [](Machine& m, ByteArrayObject& b, const Value& v) { b.write(m, m.toInt32(v)); }},
        {"writeUnsignedInt",
         [](Machine& m, ByteArrayObject& b, const Value& v) { b.write(m, m.toUint32(v)); }},
        {"writeFloat", [](Machine& m, ByteArrayObject& b,
                          const Value& v) { b.write(m, static_cast<float>(m.toNumber(v))); }},
        {"writeDouble",
         [](Machine& m, ByteArrayObject& b, const Value& v) { b.write(m, m.toNumber(v)); }},
        {"writeUTF",
         [](Machine& m, ByteArrayObject& b, const Value& v) {
             const std::string text = toUtf8(*m.toString(v));
             // The limit is what a 16-bit prefix can hold, counted in UTF-8 bytes: 30000
             // characters of three bytes each make 90000 and are refused. Testing before the first
             // write leaves the array untouched on failure.
             if (text.size() > 0xFFFF)
                 m.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
             b.write(m, static_cast<uint16_t>(text.size()));
             b.put(m, reinterpret_cast<const uint8_t*>(text.data()), text.size());
         }},
        {"writeUTFBytes",
         [](Machine& m, ByteArrayObject& b, const Value& v) {
             // No length is stored, so the 65535-byte limit of writeUTF does not apply, and a
             // reader has to know the count to give readUTFBytes.
             const std::string text = toUtf8(*m.toString(v));
             b.put(m, reinterpret_cast<const uint8_t*>(text.data()), text.size());
         }},
    };
    for (const auto& [name, writer] : writers)
        m.addMethod(
            cls, name,
            [writer = writer](Machine& m, const Value& v, std::span<const Value> args) {
                // A call without an argument writes undefined, converted by the writer's own rule.
                writer(m, self(m, v), arg(args, 0));
                return Value();
            },
            1);

    m.addMethod(
        cls, "readUTFBytes",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            const uint32_t length = m.toUint32(arg(args, 0));
            // take throws when fewer than `length` bytes remain, before the position moves. On
            // success the position advances by all of `length`, even if the text stops at a zero
            // byte.
            return Value::string(decodeUtf8(b.take(m, length), length));
        },
        1);
    m.addMethod(
        cls, "readMultiByte",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            const uint32_t length = m.toUint32(arg(args, 0));
            // Settled before take, so that a name whose conversion to text throws does not use up
            // any bytes.
            const Charset charset = charsetOf(m, arg(args, 1));
            // `length` counts bytes in the array, not characters: four bytes of UTF-16 give two
            // units.
            String text = charset.decode(std::span(b.take(m, length), length));
            m.checkStringLength(text.size());
            return Value::string(std::move(text));
        },
        2);
    m.addMethod(
        cls, "writeMultiByte",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            // The encoded bytes go in without a length or a charset mark, so reading them back
            // takes the same charset name and the byte count.
            const std::string text = charsetOf(m, arg(args, 1)).encode(*m.toString(arg(args, 0)));
            b.put(m, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            return Value();
        },
        2);
    // readBytes(into, offset, length): `length` 0 takes everything available.
    m.addMethod(
        cls, "readBytes",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            ByteArrayObject& into = self(m, arg(args, 0));
            const uint32_t offset = m.toUint32(arg(args, 1));
            uint32_t length = m.toUint32(arg(args, 2));
            // Only 0 adapts to what is left. An explicit length beyond the available bytes makes
            // take throw an EOFError.
            if (length == 0)
                length = b.position < b.bytes.size()
                             ? static_cast<uint32_t>(b.bytes.size() - b.position)
                             : 0;
            const uint8_t* from = b.take(m, length);
            // `into` may be this same array, and its resize below could move the storage `from`
            // points into. The copy keeps the bytes valid and also makes overlapping ranges
            // harmless.
            const std::vector<uint8_t> copy(from, from + length);
            // The sum is made in size_t, as a 32-bit one could wrap. The target grows but never
            // shrinks: 3 bytes at offset 6 of a 4-byte target give length 9, with bytes 4 and 5
            // zero. Its position stays put.
            if (static_cast<size_t>(offset) + length > into.bytes.size())
                into.resize(m, static_cast<size_t>(offset) + length);
            std::copy(copy.begin(), copy.end(), into.bytes.begin() + offset);
            return Value();
        },
        3);
    // writeBytes(from, offset, length): `length` 0 writes from `offset` to the end.
    m.addMethod(
        cls, "writeBytes",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            const ByteArrayObject& from = self(m, arg(args, 0));
            const size_t offset = m.toUint32(arg(args, 1));
            size_t length = m.toUint32(arg(args, 2));
            // Must come before the subtraction below, which would wrap for an offset past the end.
            // An offset equal to the size is allowed and, with length 0, writes nothing.
            if (offset > from.bytes.size())
                m.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
            if (length == 0) length = from.bytes.size() - offset;
            // The source's own position is neither used nor moved; offset and length alone choose
            // the range.
            if (offset + length > from.bytes.size())
                m.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
            // `from` may be this same array, and put may reallocate its bytes while growing, so
            // the range is copied out first.
            const std::vector<uint8_t> copy(from.bytes.begin() + offset,
                                            from.bytes.begin() + offset + length);
            b.put(m, copy.data(), copy.size());
            return Value();
        },
        3);
    // On an error the position is where it was, even when a readExternal had moved it.
    m.addMethod(cls, "readObject", [](Machine& m, const Value& v, std::span<const Value>) {
        ByteArrayObject& b = self(m, v);
        const uint32_t start = b.position;
        try {
            // When this array is in the middle of an AMF 3 readExternal, the value comes from that
            // running read, so references to earlier objects still resolve. Otherwise a fresh read
            // starts below.
            if (std::optional<Value> within = readAmf3WithinExternal(b)) return *within;
            // The decoder advances a local position, stored in the array only once the whole value
            // has been read.
            size_t position = start;
            Value out = b.objectEncoding == 0 ? readAmf0(m, b, position) : readAmf3(m, b, position);
            b.position = static_cast<uint32_t>(position);
            return out;
        } catch (...) {
            b.position = start;
            throw;
        }
    });
    m.addMethod(
        cls, "writeObject",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            ByteArrayObject& b = self(m, v);
            // The writing twin of the check in readObject: inside a writeExternal the value joins
            // the running AMF 3 write and its reference tables, whatever objectEncoding says.
            if (writeAmf3WithinExternal(b, arg(args, 0))) return Value();
            encoding::Output out(b);
            if (b.objectEncoding == 0)
                writeAmf0(m, arg(args, 0), out);
            else
                writeAmf3(m, arg(args, 0), out);
            // Reached only when the encoder returned without throwing.
            out.flush(m);
            return Value();
        },
        1);

    m.addMethod(cls, "clear", [](Machine& m, const Value& v, std::span<const Value>) {
        ByteArrayObject& b = self(m, v);
        b.bytes.clear();
        // clear alone keeps the vector's capacity; this asks for the memory to be given back.
        // Endian and objectEncoding keep their settings.
        b.bytes.shrink_to_fit();
        b.position = 0;
        return Value();
    });
    m.addMethod(cls, "compress", [](Machine& m, const Value& v, std::span<const Value> args) {
        compress(m, self(m, v), arg(args, 0));
        return Value();
    });
    m.addMethod(cls, "uncompress", [](Machine& m, const Value& v, std::span<const Value> args) {
        uncompress(m, self(m, v), arg(args, 0));
        return Value();
    });
    m.addMethod(cls, "deflate", [](Machine& m, const Value& v, std::span<const Value>) {
        // Same path as compress("deflate"), so the content is replaced and the position ends up
        // after it.
        compress(m, self(m, v), Value::string(u"deflate"));
        return Value();
    });
    m.addMethod(cls, "inflate", [](Machine& m, const Value& v, std::span<const Value>) {
        // Takes raw deflate data; failure behaves as in uncompress, with an IOError and the array
        // unchanged.
        uncompress(m, self(m, v), Value::string(u"deflate"));
        return Value();
    });
    // The bytes as UTF-8 text, after any byte-order mark.
    m.addMethod(cls, "toString", [](Machine& m, const Value& v, std::span<const Value>) {
        // Works on the whole array and neither reads nor moves the position. Unlike readUTFBytes
        // it does not cut the bytes at a zero before decoding.
        const auto& bytes = self(m, v).bytes;
        size_t start = 0;
        // The size test comes first so that the three indexes stay in bounds. EF BB BF 41 gives
        // "A".
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            start = 3;
        return Value::string(fromUtf8(std::string_view(
            reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start)));
    });

    // Both calls follow the addMethod calls above, so the class already has its read and write
    // methods when it is tied to the interfaces.
    implementInterface(cls, encoding::classNamed(m, u"flash.utils.IDataInput"));
    implementInterface(cls, encoding::classNamed(m, u"flash.utils.IDataOutput"));
}

}  // namespace swf::avm2
