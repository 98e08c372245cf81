#pragma once
// zlib and raw deflate for ByteArray.compress/uncompress (and deflate/inflate).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace swf::avm2 {

enum class Compression : uint8_t { Zlib, Deflate };

std::vector<uint8_t> compressBytes(std::span<const uint8_t> in, Compression format);
// Nothing when the data is not valid or would grow past `maxOutput` bytes.
std::optional<std::vector<uint8_t>> uncompressBytes(std::span<const uint8_t> in, Compression format,
                                                    size_t maxOutput);

}  // namespace swf::avm2
