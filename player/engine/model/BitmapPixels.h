#pragma once
// What scripts do to the pixels of a bitmap they own. Scripts name colours as 0xAARRGGBB with
// the colour not premultiplied; the pixels stay premultiplied, as the renderer draws them, so a
// colour with little alpha reads back rounded, as it does wherever pixels are kept that way.
//
// An opaque bitmap ignores the alpha it is given: everything written to it has alpha 255.
// Rectangles are clipped to the bitmaps they touch; what falls outside is left alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/Bitmap.h"
#include "model/Geometry.h"

namespace swf::pixels {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const IntRect&) const = default;
};

// A bitmap and whether it keeps alpha.
struct Canvas {
    Bitmap& bitmap;
    bool transparent = true;
};

// Inline: the decoders run it on every pixel of an image with alpha.
inline uint32_t premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    auto mul = [a, argb](int shift) { return (((argb >> shift) & 0xff) * a + 127) / 255; };
    return a << 24 | mul(16) << 16 | mul(8) << 8 | mul(0);
}
uint32_t unpremultiply(uint32_t pixel);

// The colour at (x, y); 0 outside the bitmap.
uint32_t get(const Bitmap& bitmap, int x, int y);
void set(Canvas to, int x, int y, uint32_t argb);
// The part of `r` within the bitmap.
IntRect clip(const Bitmap& bitmap, IntRect r);

void fillRect(Canvas to, IntRect r, uint32_t argb);
// Fills the area of pixels equal to the one at (x, y) and joined to it by their sides.
void floodFill(Canvas to, int x, int y, uint32_t argb);
// Moves the image by (dx, dy); what it leaves uncovered keeps its pixels.
void scroll(Bitmap& bitmap, int dx, int dy);
void colorTransform(Canvas to, IntRect r, const ColorTransform& cx);
// Pseudo-random colours from `seed`, each channel in channelMask (1 red, 2 green, 4 blue,
// 8 alpha) between low and high; grey puts one value in red, green and blue.
void noise(Canvas to, int seed, int low, int high, unsigned channelMask, bool grey);
// The box around the pixels whose colour masked by `mask` is `color` (or is not, when
// findColor is false); empty when there are none.
IntRect colorBounds(const Bitmap& bitmap, uint32_t mask, uint32_t color, bool findColor);

// The operations below read `fromRect` of `from` and write the same size at (x, y) of `to`,
// clipped to both; `from` may be `to` itself, overlapping or not.
struct CopyArea {
    const Bitmap& from;
    IntRect fromRect;
    int x = 0, y = 0;
};

// With `alpha`, the source's alpha is multiplied by that bitmap's alpha at alphaAt (the
// area's corner); mergeAlpha lays the source over what is there instead of replacing it.
void copyPixels(Canvas to, const CopyArea& area, const Bitmap* alpha = nullptr, Point alphaAt = {},
                bool mergeAlpha = false);
// One channel of the source (1 red, 2 green, 4 blue, 8 alpha) into one channel of the target.
void copyChannel(Canvas to, const CopyArea& area, unsigned fromChannel, unsigned toChannel);
// Each channel mixed: (source * multiplier + target * (256 - multiplier)) / 256.
void merge(Canvas to, const CopyArea& area, const std::array<int, 4>& argbMultipliers);
// Each source pixel becomes the sum of the four tables' entries for its channels; a missing
// table passes its channel through.
using ChannelTable = std::optional<std::array<uint32_t, 256>>;
void paletteMap(Canvas to, const CopyArea& area, const std::array<ChannelTable, 4>& argbTables);
// Pixels whose masked colour compares with the masked threshold by `operation` ("<", "<=",
// ">", ">=", "==", "!=") become `color`; others are the source's when copySource, else left.
// Returns how many matched; -1 for an unknown operation, which changes nothing.
int threshold(Canvas to, const CopyArea& area, std::string_view operation, uint32_t limit,
              uint32_t color, uint32_t mask, bool copySource);

}  // namespace swf::pixels
