/*
 * Loads an icon file whole and accepts it only if it starts like a PNG of permitted size. The
 * check reads the header alone and decodes no pixels.
 */
#include "StampIcon.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace stamp {
namespace {

uint32_t bigEndian32(std::span<const uint8_t> bytes, size_t at) {
    // Each byte is widened first; as a plain int, a high first byte would shift into the sign bit.
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
}

}  // namespace

bool looksLikePng(std::span<const uint8_t> bytes) {
    // The 33 bytes asked for below are 8 of signature, 8 of chunk length and type, 13 of data and
    // 4 of checksum, so the fixed offsets stay in range.
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: length 13, type, width, height.
    if (bytes.size() < 33 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return false;
    if (bigEndian32(bytes, 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    const uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    constexpr uint32_t kLargestIcon = 4096;
    return width > 0 && height > 0 && width <= kLargestIcon && height <= kLargestIcon;
}

std::vector<uint8_t> readIcon(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read icon " + path + ": " + std::strerror(errno));
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read icon " + path);
    if (!looksLikePng(bytes))
        throw std::runtime_error("icon " + path + " is not a PNG image of at most 4096 x 4096");
    return bytes;
}

}  // namespace stamp
