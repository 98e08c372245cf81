/*
 * Edits the premultiplied pixels of a bitmap for callers that name colours unpremultiplied. get()
 * and set() are the conversion pair: one undoes the premultiplication, the other forces alpha to
 * 255 on an opaque canvas and premultiplies again. The copying operations give eachPixel() a
 * lambda that works on plain colours, and it does the clipping, reading and writing. fillRect()
 * and floodFill() convert their colour once and write it in stored form, while scroll() moves
 * stored pixels as they are. Nothing is kept between calls, and indexing relies on `pixels`
 * holding width x height entries.
 */
#include "model/BitmapPixels.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace swf::pixels {

namespace {

uint32_t channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xff;
}

uint32_t withAlpha(uint32_t argb, bool transparent) {
    return transparent ? argb : argb | 0xff000000u;
}

// The shift of a channel bit: 1 red, 2 green, 4 blue, 8 alpha.
std::optional<int> shiftOf(unsigned channelBit) {
    switch (channelBit) {
        case 1:
            return 16;
        case 2:
            return 8;
        case 4:
            return 0;
        case 8:
            return 24;
        default:
            return std::nullopt;
    }
}

// Runs `pixel(source, target)` (colours, not premultiplied) over the area, clipped to both
// bitmaps, writing what it returns; nullopt leaves the target's pixel.
void eachPixel(Canvas to, const CopyArea& area,
               const std::function<std::optional<uint32_t>(uint32_t, uint32_t, int, int)>& pixel) {
    IntRect r = clip(area.from, area.fromRect);
    // Whatever clip() cut from the source's left and top moves the target corner by the same
    // amount, so the pixels stay aligned: fromRect.x = -3 with area.x = 10 starts reading at 0 and
    // writing at 13.
    int x = area.x + (r.x - area.fromRect.x), y = area.y + (r.y - area.fromRect.y);
    // Clipped to the target as well, moving the source's corner along.
    const int left = std::max(0, -x), top = std::max(0, -y);
    r.x += left, r.y += top, x += left, y += top;
    // The size loses what was skipped at the left and top, then is capped by the room left in the
    // target. It can go negative when the two don't meet, so the empty check has to come before
    // the size_t casts below.
    r.width = std::min(r.width - left, to.bitmap.width - x);
    r.height = std::min(r.height - top, to.bitmap.height - y);
    if (r.empty()) return;
    // The source read before anything is written, for a bitmap copied onto itself.
    std::vector<uint32_t> source(size_t(r.width) * size_t(r.height));
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i)
            source[size_t(j) * r.width + i] = get(area.from, r.x + i, r.y + j);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            const int tx = x + i, ty = y + j;
            if (auto out = pixel(source[size_t(j) * r.width + i], get(to.bitmap, tx, ty), i, j))
                set(to, tx, ty, *out);
        }
}

}  // namespace

// Divides each colour by alpha, rounding to nearest: alpha 128 with stored red 64 gives (64 * 255
// + 64) / 128 = 128. Alpha 0 returns early because it would divide by zero, and its colour is lost
// anyway. The cap at 255 keeps a colour larger than its alpha from spilling into the next channel.
uint32_t unpremultiply(uint32_t pixel) {
    const uint32_t a = channel(pixel, 24);
    if (a == 255) return pixel;
    if (a == 0) return 0;
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | div(channel(pixel, 16)) << 16 | div(channel(pixel, 8)) << 8 |
           div(channel(pixel, 0));
}

IntRect clip(const Bitmap& bitmap, IntRect r) {
    // The edges are worked out in 64 bits because x + width can pass the int range for rectangles
    // a script supplies. Without overlap, or with a negative size, the result is the all-zero
    // rectangle.
    const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
    const int64_t right = std::min<int64_t>(int64_t(r.x) + r.width, bitmap.width);
    const int64_t bottom = std::min<int64_t>(int64_t(r.y) + r.height, bitmap.height);
    if (right <= left || bottom <= top) return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

uint32_t get(const Bitmap& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0;
    return unpremultiply(bitmap.pixels[size_t(y) * bitmap.width + x]);
}

void set(Canvas to, int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= to.bitmap.width || y >= to.bitmap.height) return;
    to.bitmap.pixels[size_t(y) * to.bitmap.width + x] =
        premultiply(withAlpha(argb, to.transparent));
}

void fillRect(Canvas to, IntRect r, uint32_t argb) {
    r = clip(to.bitmap, r);
    const uint32_t pixel = premultiply(withAlpha(argb, to.transparent));
    for (int y = r.y; y < r.y + r.height; ++y) {
        auto row = to.bitmap.pixels.begin() + ptrdiff_t(y) * to.bitmap.width;
        std::fill(row + r.x, row + r.x + r.width, pixel);
    }
}

void floodFill(Canvas to, int x, int y, uint32_t argb) {
    Bitmap& b = to.bitmap;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    const uint32_t replaced = b.pixels[size_t(y) * b.width + x];
    const uint32_t pixel = premultiply(withAlpha(argb, to.transparent));
    // Needed for the loop to end: pixels filled with the value being replaced would keep matching
    // and be queued again.
    if (replaced == pixel) return;
    // Span by span, so the work list stays short on large areas.
    std::vector<std::pair<int, int>> todo{{x, y}};
    auto at = [&](int px, int py) -> uint32_t& { return b.pixels[size_t(py) * b.width + px]; };
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        // An earlier span may have filled this pixel after it was queued.
        if (at(px, py) != replaced) continue;
        int left = px, right = px;
        while (left > 0 && at(left - 1, py) == replaced) --left;
        while (right + 1 < b.width && at(right + 1, py) == replaced) ++right;
        for (int i = left; i <= right; ++i) at(i, py) = pixel;
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= b.height) continue;
            // Queues only the first pixel of each matching run above or below the span, since
            // popping it widens the run both ways. With matches at 0, 1 and 3 under a span 0 to 4,
            // pixels 0 and 3 are queued.
            for (int i = left; i <= right; ++i)
                if (at(i, ny) == replaced && (i == left || at(i - 1, ny) != replaced))
                    todo.emplace_back(i, ny);
        }
    }
}

void scroll(Bitmap& bitmap, int dx, int dy) {
    // A copy of the bitmap onto itself; the pixels stay premultiplied as they are.
    const Bitmap before = bitmap;
    for (int y = 0; y < bitmap.height; ++y) {
        // Each pixel looks back to where it came from: with dx = 2, column 5 takes old column 3,
        // and columns 0 and 1 have no source and stay.
        const int sy = y - dy;
        if (sy < 0 || sy >= bitmap.height) continue;
        for (int x = 0; x < bitmap.width; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < bitmap.width)
                bitmap.pixels[size_t(y) * bitmap.width + x] =
                    before.pixels[size_t(sy) * bitmap.width + sx];
        }
    }
}

void colorTransform(Canvas to, IntRect r, const ColorTransform& cx) {
    r = clip(to.bitmap, r);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = get(to.bitmap, x, y);
            const Rgba out = cx.apply({uint8_t(channel(c, 16)), uint8_t(channel(c, 8)),
                                       uint8_t(channel(c, 0)), uint8_t(channel(c, 24))});
            set(to, x, y, uint32_t(out.a) << 24 | out.r << 16 | out.g << 8 | out.b);
        }
}

void noise(Canvas to, int seed, int low, int high, unsigned channelMask, bool grey) {
    low = std::clamp(low, 0, 255);
    // Clamping high to at least low keeps the modulus below at 1 or more.
    high = std::clamp(high, low, 255);
    // A linear congruential sequence: the same seed gives the same image.
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        // Takes the upper half of the state, as the low bits of such a sequence repeat after short
        // periods. With low 10 and high 20 the remainder of 11 gives 10 to 20.
        return uint32_t(low) + (state >> 16) % uint32_t(high - low + 1);
    };
    for (int y = 0; y < to.bitmap.height; ++y)
        for (int x = 0; x < to.bitmap.width; ++x) {
            uint32_t c = 0;
            if (grey) {
                const uint32_t v = next();
                c = v << 16 | v << 8 | v;
            } else {
                // Only selected channels draw a number, in the order red, green, blue, then alpha,
                // so changing the mask or this order changes the image a seed produces.
                for (unsigned bit : {1u, 2u, 4u})
                    if (channelMask & bit) c |= next() << *shiftOf(bit);
            }
            c |= (channelMask & 8) ? next() << 24 : 0xff000000u;
            set(to, x, y, c);
        }
}

IntRect colorBounds(const Bitmap& bitmap, uint32_t mask, uint32_t color, bool findColor) {
    int left = bitmap.width, top = bitmap.height, right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            if (((get(bitmap, x, y) & mask) == color) != findColor) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // right is still -1 only if no pixel qualified.
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void copyPixels(Canvas to, const CopyArea& area, const Bitmap* alpha, Point alphaAt,
                bool mergeAlpha) {
    eachPixel(to, area, [&](uint32_t source, uint32_t target, int i, int j) {
        if (alpha) {
            const uint32_t a = channel(get(*alpha, int(alphaAt.x) + i, int(alphaAt.y) + j), 24);
            // Scales the source's alpha and leaves its colour alone: 200 with a mask alpha of 128
            // becomes 100. get() returns 0 outside the alpha bitmap, which makes the source fully
            // transparent there.
            source = (channel(source, 24) * a + 127) / 255 << 24 | (source & 0xffffff);
        }
        if (!mergeAlpha) return source;
        // Laid over the target, in premultiplied terms.
        const uint32_t s = premultiply(source), t = premultiply(target);
        // The target shows through by what the source's alpha leaves: alpha 128 over an opaque
        // target keeps 127, and the result is 128 + 127 = 255.
        const uint32_t keep = 255 - channel(s, 24);
        uint32_t out = 0;
        for (int shift : {24, 16, 8, 0})
            out |=
                std::min<uint32_t>(255, channel(s, shift) + (channel(t, shift) * keep + 127) / 255)
                << shift;
        // Back to a plain colour, because set() premultiplies what the lambda returns.
        return unpremultiply(out);
    });
}

void copyChannel(Canvas to, const CopyArea& area, unsigned fromChannel, unsigned toChannel) {
    const auto from = shiftOf(fromChannel), into = shiftOf(toChannel);
    // A value that isn't exactly one channel bit, such as 3, leaves the target unchanged.
    if (!from || !into) return;
    eachPixel(to, area, [&](uint32_t source, uint32_t target, int, int) {
        // Clears the target channel, then puts the source's value in. A colour channel copied into
        // a pixel of alpha 0 still ends as 0 once set() premultiplies it.
        return (target & ~(0xffu << *into)) | channel(source, *from) << *into;
    });
}

void merge(Canvas to, const CopyArea& area, const std::array<int, 4>& argbMultipliers) {
    eachPixel(to, area, [&](uint32_t source, uint32_t target, int, int) {
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
            const int shift = 24 - 8 * i;
            // The clamp keeps 256 - m from wrapping below zero and the mix within 255. Source 200
            // and target 100 with multiplier 64 give (12800 + 19200) / 256 = 125.
            const uint32_t m = uint32_t(std::clamp(argbMultipliers[i], 0, 256));
            out |= (channel(source, shift) * m + channel(target, shift) * (256 - m)) / 256 << shift;
        }
        return out;
    });
}

void paletteMap(Canvas to, const CopyArea& area, const std::array<ChannelTable, 4>& argbTables) {
    eachPixel(to, area, [&](uint32_t source, uint32_t, int, int) {
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
            const int shift = 24 - 8 * i;
            const uint32_t c = channel(source, shift);
            // Table entries are whole 32-bit values added unshifted, so a blue table can feed red;
            // a channel sum above 255 carries into the channel above it.
            out += argbTables[i] ? (*argbTables[i])[c] : c << shift;
        }
        return out;
    });
}

int threshold(Canvas to, const CopyArea& area, std::string_view operation, uint32_t limit,
              uint32_t color, uint32_t mask, bool copySource) {
    // The operation is resolved before any pixel is touched, so an unknown one can return with the
    // target intact.
    std::function<bool(uint32_t, uint32_t)> compare;
    if (operation == "<")
        compare = std::less<uint32_t>();
    else if (operation == "<=")
        compare = std::less_equal<uint32_t>();
    else if (operation == ">")
        compare = std::greater<uint32_t>();
    else if (operation == ">=")
        compare = std::greater_equal<uint32_t>();
    else if (operation == "==")
        compare = std::equal_to<uint32_t>();
    else if (operation == "!=")
        compare = std::not_equal_to<uint32_t>();
    else
        return -1;
    int matched = 0;
    eachPixel(to, area, [&](uint32_t source, uint32_t, int, int) -> std::optional<uint32_t> {
        // Compares the masked colours as single unsigned numbers, so the highest channel the mask
        // keeps weighs most; a mask of 0x00ff0000 compares red alone.
        if (compare(source & mask, limit & mask)) {
            ++matched;
            return color;
        }
        return copySource ? std::optional(source) : std::nullopt;
    });
    return matched;
}

}  // namespace swf::pixels
