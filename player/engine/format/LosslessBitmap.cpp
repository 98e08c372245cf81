// DefineBitsLossless and DefineBitsLossless2: zlib-compressed colour-mapped, 15-bit and 32-bit
// pixels, turned into premultiplied 32-bit pixels.
#include <zlib.h>

#include <algorithm>
#include <string>

#include "format/BitReader.h"
#include "model/Bitmap.h"
#include "model/BitmapPixels.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Nothing is masked, so each part must be within 0 to 255 or it spills into its neighbour.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Inflates exactly the bytes the image needs; a stream that ends early is damage.
std::vector<uint8_t> inflateExactly(std::span<const uint8_t> in, size_t wanted) {
    // The buffer has its final size before inflating starts, so a stream that would expand further
    // cannot grow it.
    std::vector<uint8_t> out(wanted);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw MovieError("zlib failed to start");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const size_t got = out.size() - z.avail_out;
    inflateEnd(&z);
    // A stream holding more than the image needs stops with Z_BUF_ERROR once the output is full,
    // and that is accepted. Too few bytes are refused whatever the return code. The zlib state is
    // released before this check because the throw would skip it.
    if ((rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) || got < wanted)
        throw MovieError("bitmap data does not inflate to its size");
    return out;
}

// Rounds a row up to a multiple of four bytes: 5 becomes 8, and 8 stays 8.
size_t padded(size_t rowBytes) {
    return (rowBytes + 3) & ~size_t{3};
}

}  // namespace

// Returns an empty string when the size fits. Zero and negative sides are not reported here, so
// callers test for them first.
std::string bitmapSizeProblem(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide)
        return "bitmap of " + size + " is over the limit of " + std::to_string(kMaxBitmapSide) +
               " pixels a side";
    // Comes after the side check, which bounds both factors of the product.
    if (static_cast<uint64_t>(width * height * 4) > kMaxBitmapBytes)
        return "bitmap of " + size + " is over the limit of " +
               std::to_string(kMaxBitmapBytes >> 20) + " MiB decoded";
    return {};
}

// An empty image is a MovieError, one over a limit a LimitError.
void checkBitmapSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) throw MovieError("empty bitmap");
    if (const std::string problem = bitmapSizeProblem(width, height); !problem.empty())
        throw LimitError(problem);
}

// Reads the format byte and the size, then checks the size and asks `admit` before allocating
// pixels, so a refused image costs no memory. Each format then inflates the rest of the body in
// one go and converts it.
Bitmap decodeLossless(std::span<const uint8_t> body, bool withAlpha, const BitmapAdmission& admit) {
    BitReader r(body);
    const uint8_t format = r.u8();
    Bitmap bm;
    bm.width = r.u16();
    bm.height = r.u16();
    checkBitmapSize(bm.width, bm.height);
    if (admit) admit(bm.width, bm.height);
    const size_t w = static_cast<size_t>(bm.width), h = static_cast<size_t>(bm.height);
    bm.pixels.resize(w * h);
    if (format == 3) {
        // The byte holds the count less one, so 255 means 256 colours and the table is never
        // empty.
        const size_t colours = size_t{r.u8()} + 1;
        const size_t entry = withAlpha ? 4 : 3;
        const size_t stride = padded(w);
        // The colour table and the indices share one compressed stream, and only the index rows
        // are padded. With 16 colours of 3 bytes, 10 by 4 pixels need 48 + 12 * 4 = 96 bytes.
        const auto data = inflateExactly(r.take(r.remaining()), colours * entry + stride * h);
        std::vector<uint32_t> palette(colours);
        for (size_t i = 0; i < colours; ++i) {
            const uint8_t* c = &data[i * entry];
            // Table entries store alpha last and their colours unmultiplied, unlike the pixels of
            // format 5.
            palette[i] = withAlpha ? pixels::premultiply(argb(c[3], c[0], c[1], c[2]))
                                   : argb(255, c[0], c[1], c[2]);
        }
        const uint8_t* indices = data.data() + colours * entry;
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                const uint8_t i = indices[y * stride + x];
                // An index past the table shows nothing rather than reading beyond it.
                bm.pixels[y * w + x] = i < colours ? palette[i] : 0;
            }
        return bm;
    }
    // With alpha this format is not accepted and falls through to the error at the end.
    if (format == 4 && !withAlpha) {
        const size_t stride = padded(w * 2);
        const auto data = inflateExactly(r.take(r.remaining()), stride * h);
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                const uint8_t* p = &data[y * stride + x * 2];
                // The high byte comes first here, the reverse of the reader's u16().
                const uint32_t v = (uint32_t{p[0]} << 8) | p[1];
                // Repeats the top bits in the low ones so the full range is reached: 31 becomes
                // 255, 16 becomes 132 and 0 stays 0.
                auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
                bm.pixels[y * w + x] =
                    argb(255, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            }
        return bm;
    }
    if (format == 5) {
        // Four-byte pixels fill whole words, so rows need no padding.
        const auto data = inflateExactly(r.take(r.remaining()), w * h * 4);
        for (size_t i = 0; i < w * h; ++i) {
            const uint8_t* p = &data[i * 4];
            if (!withAlpha) {
                // The first byte of each pixel is ignored and the pixel is made opaque.
                bm.pixels[i] = argb(255, p[1], p[2], p[3]);
                continue;
            }
            // Stored premultiplied; a colour above its alpha is clamped so it stays valid.
            const uint8_t a = p[0];
            bm.pixels[i] = argb(a, std::min(p[1], a), std::min(p[2], a), std::min(p[3], a));
        }
        return bm;
    }
    throw MovieError("unknown lossless bitmap format " + std::to_string(format));
}

// Expects one alpha byte per pixel, without row padding, and colours not yet premultiplied; a
// second call would darken them again. The old alpha is discarded. Inflating comes first, so
// damaged data throws before any pixel has changed.
void applyAlphaPlane(Bitmap& bm, std::span<const uint8_t> zlibAlpha) {
    const size_t n = bm.pixels.size();
    const auto alpha = inflateExactly(zlibAlpha, n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = bm.pixels[i];
        bm.pixels[i] =
            pixels::premultiply(argb(alpha[i], (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
}

}  // namespace swf
