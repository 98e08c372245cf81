#include <iostream>
#include <new>
#include <string>

#include "model/Bitmap.h"
#include "model/MovieError.h"

namespace swf {

void BitmapMemory::take(size_t bytes) {
    if (bytes > limits::kMovieBitmapBytes - used_)
        throw LimitError("the movie's decoded bitmaps would pass the limit of " +
                         std::to_string(limits::kMovieBitmapBytes >> 20) + " MiB");
    used_ += bytes;
}

EncodedBitmap::~EncodedBitmap() {
    dispose();
}

void EncodedBitmap::dispose() {
    decode_ = nullptr;
    if (!image_) image_.emplace();
    if (memory_) memory_->release(image_->pixels.size() * sizeof(uint32_t));
    image_->pixels = {};
    image_->width = image_->height = 0;
    image_->id = id_;
}

const Bitmap& EncodedBitmap::image() const {
    if (image_) return *image_;
    // Counted in before its pixels are decoded, so an image over the movie's limit costs no
    // decoding; given back when the decoding fails after all.
    size_t counted = 0;
    auto admit = [&](int width, int height) {
        if (!memory_) return;
        const size_t bytes = size_t(width) * size_t(height) * sizeof(uint32_t);
        memory_->take(bytes);
        counted = bytes;
    };
    try {
        image_ = decode_ ? decode_(admit) : Bitmap{};
    } catch (const MovieError& e) {
        std::cerr << "swf: bitmap " << id_ << " not shown: " << e.what() << '\n';
        image_ = Bitmap{};
    } catch (const std::bad_alloc&) {
        std::cerr << "swf: bitmap " << id_ << " not shown: out of memory\n";
        image_ = Bitmap{};
    }
    if (image_->pixels.empty() && memory_) memory_->release(counted);
    image_->id = id_;
    // The stored data has served its purpose.
    decode_ = nullptr;
    return *image_;
}

}  // namespace swf
