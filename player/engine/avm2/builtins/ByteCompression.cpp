#include "avm2/builtins/ByteCompression.h"

#include <lzma.h>
#include <zlib.h>

#include <memory>

namespace swf::avm2 {
namespace {

// zlib's window bits: 15 with the zlib header and checksum, negative for raw deflate.
int windowBits(Compression format) {
    return format == Compression::Zlib ? 15 : -15;
}

// Runs an lzma stream over `in` to the end, appending to `out`; false on an error or when the
// output would pass `maxOutput`.
bool runLzma(lzma_stream& stream, std::span<const uint8_t> in, std::vector<uint8_t>& out,
             size_t maxOutput) {
    stream.next_in = in.data();
    stream.avail_in = in.size();
    uint8_t chunk[16384];
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const lzma_ret rc = lzma_code(&stream, LZMA_FINISH);
        if (rc != LZMA_OK && rc != LZMA_STREAM_END) return false;
        const size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > maxOutput) return false;
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == LZMA_STREAM_END) return true;
        if (produced == 0 && stream.avail_in == 0) return false;  // truncated
    }
}

void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The size is written in the header, so the stream carries no end marker.
std::vector<uint8_t> compressLzma(std::span<const uint8_t> in) {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
    putLittleEndian(out, options.dict_size, 4);
    putLittleEndian(out, in.size(), 8);
    if (lzma_raw_encoder(&stream, filters) == LZMA_OK)
        runLzma(stream, in, out, static_cast<size_t>(-1));
    lzma_end(&stream);
    return out;
}

std::optional<std::vector<uint8_t>> uncompressLzma(std::span<const uint8_t> in, size_t maxOutput) {
    constexpr size_t kHeader = 13;
    if (in.size() < kHeader) return std::nullopt;
    uint64_t declared = 0;
    for (int i = 7; i >= 0; --i) declared = declared << 8 | in[5 + i];
    if (declared != UINT64_MAX && declared > maxOutput) return std::nullopt;
    lzma_stream stream = LZMA_STREAM_INIT;
    std::vector<uint8_t> out;
    // The decoder's memory is bounded too: a header may ask for a huge dictionary.
    const bool ok =
        lzma_alone_decoder(&stream, 256u << 20) == LZMA_OK && runLzma(stream, in, out, maxOutput);
    lzma_end(&stream);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::vector<uint8_t> compressBytes(std::span<const uint8_t> in, Compression format) {
    if (format == Compression::Lzma) return compressLzma(in);
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
    const auto end = std::unique_ptr<z_stream, decltype(&deflateEnd)>(&zs, &deflateEnd);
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
    if (format == Compression::Lzma) return uncompressLzma(in, maxOutput);
    z_stream zs{};
    if (inflateInit2(&zs, windowBits(format)) != Z_OK) return std::nullopt;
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
        if (out.size() + produced > maxOutput) return std::nullopt;
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_STREAM_END) return out;
        if (produced == 0 && zs.avail_in == 0) return std::nullopt;  // truncated
    }
}

}  // namespace swf::avm2
