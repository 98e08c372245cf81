#pragma once
// Bitmaps for movies built in code: lossless ones from pixels in each stored format, JPEG ones
// encoded here (whole, split into shared tables and image, with the format's stray markers,
// with an alpha plane), and a rectangle shape filled with a bitmap.
//
//   builder::Image img(4, 4, 0xFFFF0000);
//   uint16_t bits = builder::defineLossless(movie, img, builder::LosslessFormat::Rgb32, true);
//   uint16_t shape = builder::defineBitmapRect(movie, bits, {0, 80, 0, 80}, Matrix::scale(20, 20));
#include <cstdint>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

// Straight (not premultiplied) 0xAARRGGBB pixels, row-major, top row first.
struct Image {
    Image(int w, int h, uint32_t fill = 0xFF000000)
        : width(w), height(h), pixels(size_t(w) * h, fill) {}
    int width, height;
    std::vector<uint32_t> pixels;
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

enum class LosslessFormat { Palette8, Rgb15, Rgb32 };

// DefineBitsLossless (`withAlpha` false) or DefineBitsLossless2. Palette8 takes the image's
// distinct colours (at most 256) as its table.
uint16_t defineLossless(MovieBuilder& movie, const Image& image, LosslessFormat format,
                        bool withAlpha);
// The tag body for character `id`, for tests that damage it.
std::vector<uint8_t> losslessBody(uint16_t id, const Image& image, LosslessFormat format,
                                  bool withAlpha);

// A baseline JPEG of the image's colours.
std::vector<uint8_t> encodeJpeg(const Image& image, int quality = 95);
// JPEGTables and a DefineBits holding the image without tables.
uint16_t defineBitsWithTables(MovieBuilder& movie, const Image& image);
// DefineBitsJPEG2; `strayMarkers` puts the EOI-SOI pair some writers emit before the data.
uint16_t defineBitsJpeg2(MovieBuilder& movie, const Image& image, bool strayMarkers = false);
// DefineBitsJPEG3 with the image's alpha as the alpha plane.
uint16_t defineBitsJpeg3(MovieBuilder& movie, const Image& image);

// A DefineShape3 rectangle filled with bitmap `bitmapId` through `matrix` (bitmap pixels to
// twips). `fillType` is 0x40 repeating, 0x41 clipped, 0x42 and 0x43 the same unsmoothed.
uint16_t defineBitmapRect(MovieBuilder& movie, uint16_t bitmapId, const Rect& rect,
                          const Matrix& matrix, uint8_t fillType = 0x41);
// Its tag body for character `id`, for movies that define an id more than once.
std::vector<uint8_t> bitmapRectBody(uint16_t id, uint16_t bitmapId, const Rect& rect,
                                    const Matrix& matrix, uint8_t fillType = 0x41);

}  // namespace builder
