#pragma once
// The script object of flash.display.BitmapData, for the methods that take one (beginBitmapFill).
#include <memory>
#include <vector>

#include "avm1/Object.h"
#include "model/Bitmap.h"
#include "stage/DisplayObject.h"

namespace swf::avm::builtins {

class BitmapDataObject : public Object {
public:
    BitmapDataObject(bool caseSensitive, ObjectPtr proto);

    // Null once disposed, or when the bitmap was never valid (a bad size, no memory left).
    std::shared_ptr<EncodedBitmap> pixels;
    bool transparent = true;

    // `object` draws with these pixels: it is drawn again whenever they change.
    void drawnBy(DisplayObject& object);
    // The pixels changed.
    void changed();

private:
    std::vector<std::weak_ptr<DisplayObject>> users_;
};

}  // namespace swf::avm::builtins
