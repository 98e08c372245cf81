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

const Bitmap& EncodedBitmap::image() const {
    if (image_) return *image_;
    try {
        Bitmap decoded = decode_ ? decode_() : Bitmap{};
        if (memory_) memory_->take(decoded.pixels.size() * sizeof(uint32_t));
        image_ = std::move(decoded);
    } catch (const MovieError& e) {
        std::cerr << "swf: bitmap " << id_ << " not shown: " << e.what() << '\n';
        image_ = Bitmap{};
    } catch (const std::bad_alloc&) {
        std::cerr << "swf: bitmap " << id_ << " not shown: out of memory\n";
        image_ = Bitmap{};
    }
    image_->id = id_;
    // The stored data has served its purpose.
    decode_ = nullptr;
    return *image_;
}

}  // namespace swf
