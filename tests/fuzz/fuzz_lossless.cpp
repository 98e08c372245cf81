// The lossless bitmap decoder (DefineBitsLossless and DefineBitsLossless2 bodies after the id):
// the first byte chooses whether the body carries alpha.
#include <cstdint>
#include <span>

#include "model/Bitmap.h"
#include "model/MovieError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    try {
        const swf::Bitmap bitmap = swf::decodeLossless({data + 1, size - 1}, data[0] & 1);
        if (bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height)) __builtin_trap();
    } catch (const swf::MovieError&) {
    }
    return 0;
}
