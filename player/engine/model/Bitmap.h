#pragma once
// Bitmap characters: kept as the movie stores them and decoded the first time they are drawn, to
// premultiplied 32-bit pixels ready for a renderer to wrap without copying. A movie carrying
// many large images starts without paying for the ones it shows late or never.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Limits.h"

namespace swf {

// Larger images are refused: they would cost more memory than a movie of this era can mean.
inline constexpr int kMaxBitmapSide = limits::kBitmapSide;
inline constexpr size_t kMaxBitmapBytes = limits::kBitmapBytes;

struct Bitmap {
    uint16_t id = 0;
    int width = 0, height = 0;
    // Row-major, top row first; 0xAARRGGBB with the colour premultiplied by alpha.
    std::vector<uint32_t> pixels;
};

// The decoded pixels of one movie's bitmaps together, held to limits::kMovieBitmapBytes.
class BitmapMemory {
public:
    // Counts `bytes` more in; throws LimitError, counting nothing, when that passes the limit.
    void take(size_t bytes);
    // Gives back what a decode that failed after being admitted had taken.
    void release(size_t bytes) { used_ -= std::min(bytes, used_); }
    size_t used() const { return used_; }

private:
    size_t used_ = 0;
};

// Called by a decoder with the image's size once its header is read and before any pixel is
// decoded; throws (LimitError) to refuse the image, so a refused one costs no decoding.
using BitmapAdmission = std::function<void(int width, int height)>;

// A bitmap character's stored data and the way to decode it, run once on first use.
class EncodedBitmap {
public:
    using Decoder = std::function<Bitmap(const BitmapAdmission&)>;
    // `memory`, when set, is the movie's account its decoded pixels are counted in.
    explicit EncodedBitmap(uint16_t id, Decoder decode,
                           std::shared_ptr<BitmapMemory> memory = nullptr)
        : id_(id), decode_(std::move(decode)), memory_(std::move(memory)) {}
    // A bitmap a script made: its pixels are ready and already counted in `memory`, and its
    // owner changes them through edit().
    EncodedBitmap(Bitmap ready, std::shared_ptr<BitmapMemory> memory)
        : id_(0), image_(std::move(ready)), memory_(std::move(memory)) {}
    // Gives the decoded pixels back to the account they were counted in.
    ~EncodedBitmap();
    EncodedBitmap(const EncodedBitmap&) = delete;
    EncodedBitmap& operator=(const EncodedBitmap&) = delete;

    uint16_t id() const { return id_; }
    // The pixels for changing them (decoded first when they are not yet).
    Bitmap& edit() {
        image();
        return *image_;
    }
    // Frees the pixels, leaving a 0 x 0 image, and gives them back to the account.
    void dispose();
    // The decoded image; without pixels (0 x 0) when the data does not decode or the movie's
    // bitmaps would pass their memory limit, which is said once on stderr.
    const Bitmap& image() const;

private:
    uint16_t id_;
    mutable Decoder decode_;
    mutable std::optional<Bitmap> image_;
    std::shared_ptr<BitmapMemory> memory_;
};

// Each throws MovieError on data that does not decode or breaks the limits above, and asks
// `admit`, when set, before decoding pixels.
// JPEG data (tables and image, possibly split by the format's stray EOI/SOI pairs); `tables` is
// the movie's JPEGTables for DefineBits, else empty.
Bitmap decodeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image,
                  const BitmapAdmission& admit = nullptr);
// DefineBitsLossless (`withAlpha` false) and DefineBitsLossless2 bodies after the id.
Bitmap decodeLossless(std::span<const uint8_t> body, bool withAlpha,
                      const BitmapAdmission& admit = nullptr);
// Applies a zlib-compressed alpha plane (DefineBitsJPEG3) to `bitmap`.
void applyAlphaPlane(Bitmap& bitmap, std::span<const uint8_t> zlibAlpha);
// Throws unless `width` x `height` is within the limits (LimitError when over one).
void checkBitmapSize(int64_t width, int64_t height);
// Which limit an image of `width` x `height` passes, or empty when it passes none.
std::string bitmapSizeProblem(int64_t width, int64_t height);

}  // namespace swf
