#include <iostream>
#include <new>

#include "model/Bitmap.h"
#include "model/MovieError.h"

namespace swf {

const Bitmap& EncodedBitmap::image() const {
    if (image_) return *image_;
    try {
        image_ = decode_ ? decode_() : Bitmap{};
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
