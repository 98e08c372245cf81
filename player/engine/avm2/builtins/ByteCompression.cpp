/*
 * Packs and unpacks whole buffers in memory with zlib, keeping no state between calls. Compression
 * runs in one step into a buffer sized beforehand; decompression cannot know its size, so it grows
 * the result chunk by chunk up to the caller's limit and answers nothing on failure.
 */
#include "avm2/builtins/ByteCompression.h"

#include <zlib.h>

#include <memory>

namespace swf::avm2 {
namespace {

// zlib's window bits: 15 with the zlib header and checksum, negative for raw deflate.
int windowBits(Compression format) {
    return format == Compression::Zlib ? 15 : -15;
}

}  // namespace

std::vector<uint8_t> compressBytes(std::span<const uint8_t> in, Compression format) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
    const auto end = std::unique_ptr<z_stream, decltype(&deflateEnd)>(&zs, &deflateEnd);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete; total_out then trims the unused tail.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    return out;
}

std::optional<std::vector<uint8_t>> uncompressBytes(std::span<const uint8_t> in, Compression format,
                                                    size_t maxOutput) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits(format)) != Z_OK) return std::nullopt;
    // Releases zlib's internal state on each return below, failures included.
    const auto end = std::unique_ptr<z_stream, decltype(&inflateEnd)>(&zs, &inflateEnd);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) return std::nullopt;
        const size_t produced = sizeof chunk - zs.avail_out;
        // Tested before appending, so the result cannot exceed maxOutput.
        if (out.size() + produced > maxOutput) return std::nullopt;
        out.insert(out.end(), chunk, chunk + produced);
        // Input left over after the end of the stream is ignored.
        if (rc == Z_STREAM_END) return out;
        if (produced == 0 && zs.avail_in == 0) return std::nullopt;  // truncated
    }
}

}  // namespace swf::avm2
