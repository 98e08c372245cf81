// The JPEG decoder with the movie's shared tables: the first two bytes say how much of the rest
// is tables (DefineBits with JPEGTables), the remainder is the image; an image that decodes is
// given a zlib alpha plane from its own last bytes, as DefineBitsJPEG3 would.
#include <algorithm>
#include <cstdint>
#include <span>

#include "model/Bitmap.h"
#include "model/MovieError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::span<const uint8_t> rest(data + 2, size - 2);
    const size_t tables = std::min<size_t>(rest.size(), data[0] | (data[1] << 8));
    try {
        swf::Bitmap bitmap = swf::decodeJpeg(rest.first(tables), rest.subspan(tables));
        if (bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height)) __builtin_trap();
        swf::applyAlphaPlane(bitmap, rest.last(std::min<size_t>(rest.size(), 64)));
    } catch (const swf::MovieError&) {
    }
    return 0;
}
