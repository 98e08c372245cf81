/*
 * Turns the bytes of a movie file into a MovieFile: header fields, an uncompressed body and the
 * offset where its tags begin. Loading from disk and the public parse overloads all end in one
 * private parse, which checks the signature, picks a decoder by its first letter and then reads
 * stage, frame rate and frame count from the body. Damage that still yields some body bytes sets
 * `truncated`; a body with no usable start throws MovieError.
 */
#include "model/MovieFile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "format/BitReader.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Inflates a zlib stream into at most `expected` bytes. Stops at the expected size; a stream that
// ends early or breaks leaves what was decoded so far (the movie plays up to the damage).
std::vector<uint8_t> inflateBody(std::span<const uint8_t> in, size_t expected, bool& truncated) {
    std::vector<uint8_t> out(expected);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw MovieError("cannot start zlib decompression");
    zs.next_in = const_cast<Bytef*>(in.data());
    // zlib counts input in 32 bits, so a longer span is clamped here instead of wrapping to a
    // small count.
    zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(expected);
    int rc = Z_OK;
    while (zs.avail_out > 0 && rc == Z_OK) rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = expected - zs.avail_out;
    inflateEnd(&zs);
    // Zero bytes with no clean end of stream means nothing is playable; a break after some output
    // only marks the body truncated.
    if (produced == 0 && rc != Z_STREAM_END)
        throw MovieError("compressed movie data is damaged (zlib: " +
                         std::string(zs.msg ? zs.msg : "no data") + ")");
    truncated = produced < expected;
    out.resize(produced);
    return out;
}

// Rebuilds the 13-byte header liblzma's .lzma decoder expects, since the movie stores it
// differently: the 5 property bytes sit at offsets 12 to 16 and the packed data starts at 17. The
// 4 bytes at offset 8 are not read.
std::vector<uint8_t> decodeLzma(std::span<const uint8_t> file, size_t expected, bool& truncated) {
    if (file.size() < 17) throw MovieError("LZMA movie header is cut short");
    uint8_t header[13];
    std::memcpy(header, file.data() + 12, 5);
    // The size goes in as 8 little-endian bytes: 1000 (0x3E8) gives E8 03 and six zeros. The
    // 64-bit cast keeps shifts up to 56 defined where size_t is 32 bits.
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(uint64_t(expected) >> (8 * i));
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&ls, 256u * 1024 * 1024) != LZMA_OK)
        throw MovieError("cannot start LZMA decompression");
    std::vector<uint8_t> out(expected);
    ls.next_out = out.data();
    ls.avail_out = expected;
    ls.next_in = header;
    ls.avail_in = sizeof header;
    // The built header and the packed data aren't contiguous, so the decoder takes them in two
    // feeds, the header alone first.
    lzma_ret rc = lzma_code(&ls, LZMA_RUN);
    if (rc == LZMA_OK) {
        ls.next_in = file.data() + 17;
        ls.avail_in = file.size() - 17;
        while (rc == LZMA_OK && ls.avail_out > 0 && ls.avail_in > 0) rc = lzma_code(&ls, LZMA_RUN);
        // With the input used up, LZMA_FINISH says no more will come and lets the decoder hand
        // over what it still holds.
        if (rc == LZMA_OK && ls.avail_out > 0) rc = lzma_code(&ls, LZMA_FINISH);
    }
    const size_t produced = expected - ls.avail_out;
    lzma_end(&ls);
    if (produced == 0 && expected > 0)
        throw MovieError("compressed movie data is damaged (LZMA error " + std::to_string(rc) +
                         ")");
    truncated = produced < expected;
    out.resize(produced);
    return out;
}

}  // namespace

MovieFile MovieFile::parse(std::span<const uint8_t> file) {
    return parse(file, nullptr);
}

MovieFile MovieFile::parse(std::vector<uint8_t>&& file) {
    return parse(SharedBytes(std::move(file)));
}

MovieFile MovieFile::parse(const SharedBytes& file) {
    return parse(file, &file);
}

// `whole`, when not null, owns the bytes `file` views, so an uncompressed body can be a part of
// it; with null the body is copied, as the caller's span may not outlive the result.
MovieFile MovieFile::parse(std::span<const uint8_t> file, const SharedBytes* whole) {
    if (file.size() < 8) throw MovieError("not a SWF movie: the file is shorter than its header");
    MovieFile m;
    switch (file[0]) {
        case 'F':
            m.compression = Compression::None;
            break;
        case 'C':
            m.compression = Compression::Zlib;
            break;
        case 'Z':
            m.compression = Compression::Lzma;
            break;
        default:
            throw MovieError("not a SWF movie: unknown signature");
    }
    if (file[1] != 'W' || file[2] != 'S') throw MovieError("not a SWF movie: unknown signature");
    m.version = file[3];
    m.declaredLength = static_cast<uint32_t>(file[4] | (file[5] << 8) | (file[6] << 16)) |
                       (static_cast<uint32_t>(file[7]) << 24);
    // Keeps the subtraction of 8 below from wrapping around.
    if (m.declaredLength < 8) throw MovieError("SWF header declares a length below its own size");
    const size_t bodyLength = std::min(m.declaredLength, kMaxMovieLength) - 8;
    m.overLimit = m.declaredLength > kMaxMovieLength;
    switch (m.compression) {
        case Compression::None: {
            const size_t available = std::min(bodyLength, file.size() - 8);
            // The body is the part of the bytes it came in after the header: a large movie is
            // neither copied nor given fresh memory.
            m.body = whole ? whole->part(8, available)
                           : SharedBytes(std::vector<uint8_t>(
                                 file.begin() + 8,
                                 file.begin() + 8 + static_cast<std::ptrdiff_t>(available)));
            // A declared length of 108 in a 60-byte file wants 100 body bytes and finds 52, so the
            // movie counts as truncated.
            m.truncated = available < bodyLength;
            break;
        }
        case Compression::Zlib:
            m.body = SharedBytes(inflateBody(file.subspan(8), bodyLength, m.truncated));
            break;
        case Compression::Lzma:
            m.body = SharedBytes(decodeLzma(file, bodyLength, m.truncated));
            break;
    }
    // Base 8 makes reported offsets count from the file's start, though positions count from the
    // body's.
    BitReader r(m.body, 8);
    try {
        // The first 5 bits give the width of each of the four signed stage fields after them.
        const int nbits = static_cast<int>(r.ub(5));
        m.stage.xMin = r.sb(nbits);
        m.stage.xMax = r.sb(nbits);
        m.stage.yMin = r.sb(nbits);
        m.stage.yMax = r.sb(nbits);
        const uint16_t rate = r.u16();
        // 8.8 fixed point with the whole part in the high byte: 0x0C80 is 12 + 128/256 = 12.5.
        m.frameRate = (rate >> 8) + (rate & 0xFF) / 256.0;
        m.frameCount = r.u16();
    } catch (const MovieError&) {
        throw MovieError("SWF header is cut short (stage size, frame rate or frame count missing)");
    }
    // Relative to `body`, not to the file.
    m.tagsOffset = r.position();
    return m;
}

MovieFile MovieFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MovieError("cannot open movie \"" + path + "\": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0);
    // A failed tellg gives -1 and leaves the buffer empty, which parse then rejects as too short.
    if (size > 0) bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return parse(std::move(bytes));
}

}  // namespace swf
