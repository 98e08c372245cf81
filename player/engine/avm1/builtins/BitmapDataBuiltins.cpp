// flash.display.BitmapData: pixels a script makes (new, or loadBitmap from a bitmap exported by
// name), reads and changes, shown through beginBitmapFill. The pixels count in the movie's
// bitmap memory: a bitmap past it, or past 2880 pixels a side, is made invalid (width and height
// -1) with a message, as one of a bad size is. Clips filling with a bitmap draw again when it
// changes.
//
// draw goes through the player's drawIntoBitmap, which the component sets.
//
// Left out, each saying so once when called: applyFilter and generateFilterRect (no filters
// yet), perlinNoise and pixelDissolve.
#include <cmath>
#include <iostream>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/BitmapData.h"
#include "avm1/builtins/ClipAccess.h"
#include "avm1/builtins/GeomShared.h"
#include "model/BitmapPixels.h"
#include "model/MovieError.h"
#include "stage/Player.h"

namespace swf::avm::builtins {

// Starts without pixels, and thus invalid, until makeBitmapData supplies them.
BitmapDataObject::BitmapDataObject(bool caseSensitive, ObjectPtr proto)
    : Object(caseSensitive, std::move(proto)) {}

void BitmapDataObject::changed() {
    // Clips that are gone are dropped here, which keeps the list from growing over the life of a
    // bitmap.
    std::erase_if(users_, [](const std::weak_ptr<DisplayObject>& u) { return u.expired(); });
    // A clip that was removed but is still referenced elsewhere is passed over and stays in the
    // list.
    for (const auto& u : users_)
        if (auto object = u.lock(); object && !object->removed()) object->invalidate();
}

void BitmapDataObject::drawnBy(DisplayObject& object) {
    // One entry per clip is enough, however often it fills with this bitmap. An expired entry
    // locks to null and never matches.
    for (const auto& u : users_)
        if (u.lock().get() == &object) return;
    // A weak pointer, so the bitmap does not keep its clips alive.
    users_.push_back(object.weak_from_this());
}

namespace {

// The largest side the format allows a script's bitmap.
constexpr int kMaxSide = 2880;

using pixels::Canvas;
using pixels::IntRect;

// toUint32 wraps, so a colour given as a signed number works: -1 becomes 0xffffffff. The fallback
// is for a missing or undefined argument only, and null is converted like any other value.
uint32_t colorArg(Interpreter& vm, std::span<const Value> args, size_t i, uint32_t fallback) {
    const Value v = arg(args, i);
    return v.isUndefined() ? fallback : toUint32(vm.toNumber(v));
}

// Fractions are cut toward zero, and NaN and infinities become 0, so text that is no number reads
// as 0 and not as the fallback.
int intArg(Interpreter& vm, std::span<const Value> args, size_t i, int fallback = 0) {
    const Value v = arg(args, i);
    return v.isUndefined() ? fallback : toInt32(vm.toNumber(v));
}

// Each part is cut toward zero on its own, so an x of 3.9 becomes 3 whatever the width is.
IntRect rectOf(Interpreter& vm, const Value& r) {
    return {toInt32(numberOf(vm, r, "x")), toInt32(numberOf(vm, r, "y")),
            toInt32(numberOf(vm, r, "width")), toInt32(numberOf(vm, r, "height"))};
}

Point pointOf(Interpreter& vm, const Value& p) {
    return {std::trunc(numberOf(vm, p, "x")), std::trunc(numberOf(vm, p, "y"))};
}

// The account a script's bitmaps count in; none outside a player.
std::shared_ptr<BitmapMemory> movieMemory(Interpreter& vm) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    return host ? host->player().movie().bitmapMemory() : nullptr;
}

// A valid bitmap of `self`, or null (not a bitmap, disposed or never valid).
BitmapDataObject* liveBitmap(const Value& self) {
    // Most methods pass through this test, so the code behind it can use pixels without checking
    // for null. The pointer does not own the object: it is good only while the Value does.
    auto* b = dynamic_cast<BitmapDataObject*>(self.asObject());
    return b && b->pixels ? b : nullptr;
}

// Pairs the writable pixels with the transparent flag for the drawing helpers. It needs a live
// bitmap, because it uses pixels unchecked.
Canvas canvasOf(BitmapDataObject& b) {
    return {b.pixels->edit(), b.transparent};
}

using Body = Value (*)(Interpreter&, BitmapDataObject&, std::span<const Value>);

// A method working on a valid bitmap; undefined for any other `this`.
void bitmapMethod(Interpreter& vm, const ObjectPtr& proto, std::string_view name, Body body,
                  bool changesPixels) {
    method(vm, proto, name,
           [body, changesPixels](Interpreter& vm, const Value& self, std::span<const Value> a) {
               BitmapDataObject* b = liveBitmap(self);
               if (!b) return Value();
               Value out = body(vm, *b, a);
               // Runs after the body, so clips redraw from the finished pixels. It runs even when
               // the body did nothing, for instance because an argument was missing.
               if (changesPixels) b->changed();
               return out;
           });
}

// Says once on stderr that `name` is not built, and does nothing.
void absent(Interpreter& vm, const ObjectPtr& proto, std::string_view name, std::string why) {
    method(vm, proto, name,
           [name = std::string(name), why = std::move(why), said = std::make_shared<bool>(false)](
               Interpreter&, const Value&, std::span<const Value>) {
               // exchange returns the old flag and sets it in one step, so only the first call
               // prints. The flag is shared by copies of this callback, and each method name has
               // its own.
               if (!std::exchange(*said, true))
                   std::cerr << "swf: BitmapData." << name << " is not supported: " << why << '\n';
               return Value();
           });
}

// A source area of the copying methods: (sourceBitmap, sourceRect, destPoint, ...).
std::optional<pixels::CopyArea> copyArea(Interpreter& vm, std::span<const Value> args) {
    BitmapDataObject* from = liveBitmap(arg(args, 0));
    // All three arguments must be usable, otherwise the callers copy nothing. This test also
    // ensures that args[1] and args[2] exist.
    if (!from || !arg(args, 1).isObject() || !arg(args, 2).isObject()) return std::nullopt;
    const Point at = pointOf(vm, args[2]);
    return pixels::CopyArea{from->pixels->image(), rectOf(vm, args[1]), int(at.x), int(at.y)};
}

// One of paletteMap's arrays: 256 colours, missing entries 0; nullopt when not an array.
pixels::ChannelTable channelTable(Interpreter& vm, const Value& v) {
    auto* a = dynamic_cast<ArrayObject*>(v.asObject());
    // Not the same as a table of zeros: nullopt tells paletteMap that the script gave no table for
    // this channel.
    if (!a) return std::nullopt;
    std::array<uint32_t, 256> table{};
    // Entries past 256 are ignored, and a shorter array leaves the rest of the table at 0.
    for (size_t i = 0; i < table.size() && i < a->elements.size(); ++i)
        table[i] = toUint32(vm.toNumber(a->elements[i]));
    return table;
}

// Whether an alpha passes a threshold, for hitTest; opaque bitmaps pass at any threshold.
bool solidAt(const BitmapDataObject& b, int x, int y, uint32_t threshold) {
    const Bitmap& image = b.pixels->image();
    // Positions outside the bitmap count as empty, so callers may pass shifted coordinates without
    // clipping them first.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    // Alpha sits in the top eight bits: 0x80ff0000 has alpha 128, which passes a threshold of 128
    // but not 129. A threshold of 0 passes every pixel inside the bitmap.
    return (pixels::get(image, x, y) >> 24) >= threshold;
}

// Tests the solid pixels of `b`, placed at the first argument, against another bitmap, a rectangle
// or a point. Each case moves the other shape into the pixel coordinates of `b` by subtracting
// that place, and the search ends at the first hit.
Value hitTest(Interpreter& vm, BitmapDataObject& b, std::span<const Value> args) {
    if (!arg(args, 0).isObject()) return Value(false);
    const Point at = pointOf(vm, args[0]);
    const auto threshold = uint32_t(std::clamp(intArg(vm, args, 1, 0), 0, 255));
    const Value other = arg(args, 2);
    // Has to come before the rectangle test, because a BitmapData also has a width member and
    // would be taken for a rectangle.
    if (BitmapDataObject* second = liveBitmap(other)) {
        if (!arg(args, 3).isObject()) return Value(false);
        const Point secondAt = pointOf(vm, args[3]);
        // This threshold defaults to 1, so fully clear pixels of the second bitmap don't count,
        // while the first one defaults to 0.
        const auto secondThreshold = uint32_t(std::clamp(intArg(vm, args, 4, 1), 0, 255));
        const Bitmap& a = b.pixels->image();
        const Bitmap& c = second->pixels->image();
        // The area both bitmaps cover, in pixels of the first. With places (10, 10) and (14, 12)
        // the second starts at (4, 2), and that pixel of the first meets (0, 0) of the second.
        const IntRect overlap =
            pixels::clip(a, {int(secondAt.x - at.x), int(secondAt.y - at.y), c.width, c.height});
        for (int y = overlap.y; y < overlap.y + overlap.height; ++y)
            for (int x = overlap.x; x < overlap.x + overlap.width; ++x)
                if (solidAt(b, x, y, threshold) &&
                    solidAt(*second, x - int(secondAt.x - at.x), y - int(secondAt.y - at.y),
                            secondThreshold))
                    return Value(true);
        return Value(false);
    }
    if (!other.isObject()) return Value(false);
    // Having a width tells a rectangle from a point. Without one, only x and y are read.
    if (vm.hasMember(other, "width")) {
        IntRect r = rectOf(vm, other);
        r.x -= int(at.x), r.y -= int(at.y);
        // Clipping first keeps the loops within the bitmap even for a huge rectangle. An area that
        // is left empty gives false.
        r = pixels::clip(b.pixels->image(), r);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (solidAt(b, x, y, threshold)) return Value(true);
        return Value(false);
    }
    const Point p = pointOf(vm, other);
    return Value(solidAt(b, int(p.x - at.x), int(p.y - at.y), threshold));
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing): a clip (in its own
// coordinates, without its place on the stage) or a bitmap, drawn over the pixels.
Value draw(Interpreter& vm, BitmapDataObject& b, std::span<const Value> args) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    if (!host || !host->player().drawIntoBitmap) {
        // Static, so the message appears once per process and not once per bitmap.
        static bool said = false;
        if (!std::exchange(said, true))
            std::cerr << "swf: BitmapData.draw is not supported without a renderer\n";
        return Value();
    }
    BitmapDrawing what;
    const Matrix m = arg(args, 1).isObject() ? matrixOf(vm, args[1]) : Matrix{};
    // Declared outside the branches because what.object is a plain pointer: this keeps the clip
    // alive until the drawing is done.
    std::shared_ptr<SpriteInstance> clip;
    if (BitmapDataObject* source = liveBitmap(arg(args, 0))) {
        what.bitmap = source->pixels;
        // Drawn onto itself: from a copy.
        if (source == &b)
            what.bitmap = std::make_shared<EncodedBitmap>(source->pixels->image(), nullptr);
        what.toPixels = m;
    } else if ((clip = spriteOf(vm, arg(args, 0)))) {
        what.object = clip.get();
        // Clip coordinates are in twips, 20 to a pixel, so 200 units cover 10 pixels. Bitmap
        // sources are in pixels already and take the matrix as it is.
        what.toPixels = m * Matrix{1.0 / 20, 0, 0, 1.0 / 20, 0, 0};
    } else {
        return Value();
    }
    // Optional arguments that are not objects leave the defaults of BitmapDrawing in place.
    if (arg(args, 2).isObject()) what.cx = colorTransformOf(vm, args[2]);
    if (arg(args, 4).isObject()) {
        const IntRect r = rectOf(vm, args[4]);
        // Turns position and size into two corners: (5, 6, 10, 20) becomes 5, 6, 15, 26. The sums
        // are made in double, so large values can't overflow an int.
        what.clip =
            Bounds{double(r.x), double(r.y), double(r.x) + r.width, double(r.y) + r.height, false};
    }
    what.smooth = toBoolean(arg(args, 5), vm.version());
    host->player().drawIntoBitmap(b.pixels->edit(), what);
    return Value();
}

// The signed 32-bit number scripts of this machine read a colour with alpha as.
Value argbValue(uint32_t argb) {
    // Opaque blue, 0xff0000ff, comes out as -16776961, and opaque white as -1. colorArg turns such
    // numbers back into the same bits.
    return Value(double(int32_t(argb)));
}

// The last argument of each entry says whether the method writes pixels. A writing method
// registered with false would leave clips showing the old picture.
void installPixelMethods(Interpreter& vm, const ObjectPtr& proto) {
    bitmapMethod(
        vm, proto, "getPixel",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // The mask drops the alpha, so the result is never negative, unlike that of
            // getPixel32.
            return Value(double(pixels::get(b.pixels->image(), intArg(vm, a, 0), intArg(vm, a, 1)) &
                                0xffffff));
        },
        false);
    bitmapMethod(
        vm, proto, "getPixel32",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            return argbValue(pixels::get(b.pixels->image(), intArg(vm, a, 0), intArg(vm, a, 1)));
        },
        false);
    // setPixel keeps the pixel's alpha.
    bitmapMethod(
        vm, proto, "setPixel",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            const int x = intArg(vm, a, 0), y = intArg(vm, a, 1);
            // The alpha is read before the write and joined to the new colour: alpha 0x80 with
            // 0x123456 stores 0x80123456. Bits above the low 24 of the argument are dropped.
            const uint32_t alpha = pixels::get(b.pixels->image(), x, y) & 0xff000000u;
            pixels::set(canvasOf(b), x, y, alpha | (colorArg(vm, a, 2, 0) & 0xffffff));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "setPixel32",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // The colour brings its own alpha here, so 0x123456 asks for a clear pixel and not an
            // opaque one.
            pixels::set(canvasOf(b), intArg(vm, a, 0), intArg(vm, a, 1), colorArg(vm, a, 2, 0));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "fillRect",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // Without a rectangle nothing is filled; there is no default of the whole bitmap.
            if (arg(a, 0).isObject())
                pixels::fillRect(canvasOf(b), rectOf(vm, a[0]), colorArg(vm, a, 1, 0));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "floodFill",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            pixels::floodFill(canvasOf(b), intArg(vm, a, 0), intArg(vm, a, 1),
                              colorArg(vm, a, 2, 0));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "scroll",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            pixels::scroll(b.pixels->edit(), intArg(vm, a, 0), intArg(vm, a, 1));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "colorTransform",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // Both objects are required, and if either is missing the pixels stay as they are.
            if (arg(a, 0).isObject() && arg(a, 1).isObject())
                pixels::colorTransform(canvasOf(b), rectOf(vm, a[0]), colorTransformOf(vm, a[1]));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "noise",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // Only the seed may be left out without a stated range: it becomes 0, so repeated
            // calls without one pass the same seed. The next three fall back to 0, 255 and 7.
            pixels::noise(canvasOf(b), intArg(vm, a, 0), intArg(vm, a, 1, 0), intArg(vm, a, 2, 255),
                          unsigned(intArg(vm, a, 3, 7)), toBoolean(arg(a, 4), vm.version()));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "getColorBoundsRect",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            // A missing third argument means true, where toBoolean alone would make it false. The
            // same test guards the use of a[2].
            const bool find = arg(a, 2).isUndefined() || toBoolean(a[2], vm.version());
            const IntRect r = pixels::colorBounds(b.pixels->image(), colorArg(vm, a, 0, 0),
                                                  colorArg(vm, a, 1, 0), find);
            return makeRectangle(vm, r.x, r.y, r.width, r.height);
        },
        false);
    bitmapMethod(vm, proto, "hitTest", hitTest, false);
    bitmapMethod(vm, proto, "draw", draw, true);
}

// These methods share copyArea for their first three arguments, so their own arguments start at
// index 3. If the area can't be made they leave the pixels alone.
void installCopyMethods(Interpreter& vm, const ObjectPtr& proto) {
    // copyPixels(source, sourceRect, destPoint[, alphaBitmap, alphaPoint, mergeAlpha]).
    bitmapMethod(
        vm, proto, "copyPixels",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            const auto area = copyArea(vm, a);
            if (!area) return Value();
            // The alpha bitmap is optional, and a disposed one is treated as if none was given.
            BitmapDataObject* alpha = liveBitmap(arg(a, 3));
            const Point alphaAt = arg(a, 4).isObject() ? pointOf(vm, a[4]) : Point{};
            pixels::copyPixels(canvasOf(b), *area, alpha ? &alpha->pixels->image() : nullptr,
                               alphaAt, toBoolean(arg(a, 5), vm.version()));
            return Value();
        },
        true);
    bitmapMethod(
        vm, proto, "copyChannel",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            if (const auto area = copyArea(vm, a))
                pixels::copyChannel(canvasOf(b), *area, unsigned(intArg(vm, a, 3)),
                                    unsigned(intArg(vm, a, 4)));
            return Value();
        },
        true);
    // merge(source, sourceRect, destPoint, redMultiplier, greenMultiplier, blueMultiplier,
    // alphaMultiplier).
    bitmapMethod(
        vm, proto, "merge",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            if (const auto area = copyArea(vm, a))
                pixels::merge(
                    canvasOf(b), *area,
                    {intArg(vm, a, 6), intArg(vm, a, 3), intArg(vm, a, 4), intArg(vm, a, 5)});
            return Value();
        },
        true);
    // paletteMap(source, sourceRect, destPoint, redArray, greenArray, blueArray, alphaArray).
    bitmapMethod(
        vm, proto, "paletteMap",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            if (const auto area = copyArea(vm, a))
                pixels::paletteMap(canvasOf(b), *area,
                                   {channelTable(vm, arg(a, 6)), channelTable(vm, arg(a, 3)),
                                    channelTable(vm, arg(a, 4)), channelTable(vm, arg(a, 5))});
            return Value();
        },
        true);
    // threshold(source, sourceRect, destPoint, operation, threshold, color, mask, copySource):
    // how many pixels matched.
    bitmapMethod(
        vm, proto, "threshold",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value> a) {
            const auto area = copyArea(vm, a);
            if (!area) return Value(0.0);
            // A missing mask is all ones, so whole colours are compared, while a missing threshold
            // or colour is 0.
            const int matched =
                pixels::threshold(canvasOf(b), *area, vm.toString(arg(a, 3)), colorArg(vm, a, 4, 0),
                                  colorArg(vm, a, 5, 0), colorArg(vm, a, 6, 0xffffffffu),
                                  toBoolean(arg(a, 7), vm.version()));
            // A negative result from the helper reaches the script as 0.
            return Value(double(std::max(matched, 0)));
        },
        true);
}

// Returns an object in every case; when the size or the memory is not acceptable its pixels stay
// null, which makes it invalid to the script. Callers must test pixels before they write.
std::shared_ptr<BitmapDataObject> makeBitmapData(Interpreter& vm, const ObjectPtr& proto, int width,
                                                 int height, bool transparent, uint32_t fillColor) {
    auto b = std::make_shared<BitmapDataObject>(vm.caseSensitive(), proto);
    // Set before the fill at the end, because canvasOf reads it.
    b->transparent = transparent;
    // Also bounds the product below: at most 2880 x 2880 x 4, or 33177600 bytes, so it can't
    // overflow.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return b;
    auto memory = movieMemory(vm);
    const size_t bytes = size_t(width) * size_t(height) * sizeof(uint32_t);
    try {
        // The bytes are claimed before the pixels are allocated, so a bitmap over the limit costs
        // no memory.
        if (memory) memory->take(bytes);
    } catch (const LimitError& e) {
        std::cerr << "swf: BitmapData of " << width << " x " << height << " not made: " << e.what()
                  << '\n';
        return b;
    }
    Bitmap image{0, width, height, {}};
    image.pixels.assign(size_t(width) * size_t(height), 0);
    // The account goes along with the pixels that were counted in it. Outside a player it is null
    // and nothing is counted.
    b->pixels = std::make_shared<EncodedBitmap>(std::move(image), std::move(memory));
    // Filling through the canvas, and not by assigning the colour directly, passes the transparent
    // flag along with it.
    pixels::fillRect(canvasOf(*b), {0, 0, width, height}, fillColor);
    return b;
}

}  // namespace

void installBitmapData(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    auto ctor = packageClass(
        vm, "flash.display", "BitmapData", proto,
        [proto](Interpreter& vm, const Value&, std::span<const Value> a) {
            // Transparent unless the script says otherwise, and filled with opaque white by
            // default. A missing width or height becomes 0 and so gives an invalid bitmap.
            const bool transparent = arg(a, 2).isUndefined() || toBoolean(a[2], vm.version());
            return Value(ObjectPtr(makeBitmapData(vm, proto, intArg(vm, a, 0), intArg(vm, a, 1),
                                                  transparent, colorArg(vm, a, 3, 0xffffffffu))));
        });
    // A bitmap exported by name, copied into a new BitmapData; undefined when there is none.
    method(vm, ctor, "loadBitmap",
           [proto](Interpreter& vm, const Value&, std::span<const Value> a) {
               auto* host = dynamic_cast<TimelineHost*>(&vm.host());
               if (!host) return Value();
               const Movie& movie = host->player().movie();
               const auto it = movie.exports().find(vm.toString(arg(a, 0)));
               // An exported name leads to an id and the id to a character, which may be something
               // other than a bitmap. A miss at any of these steps gives undefined.
               const Character* c =
                   it == movie.exports().end() ? nullptr : movie.character(it->second);
               if (!c || !c->bitmap) return Value();
               const Bitmap& image = c->bitmap->image();
               auto b = makeBitmapData(vm, proto, image.width, image.height, true, 0);
               // The pixels are copied, so changes by the script don't reach the movie's own
               // bitmap. Both have the same size, which keeps width, height and the pixel count in
               // step.
               if (b->pixels) b->pixels->edit().pixels = image.pixels;
               return Value(ObjectPtr(b));
           });
    // Builds the getters for width and height from a pointer to the member, with -1 for a bitmap
    // that is not valid.
    const auto size = [](int Bitmap::*side) {
        return [side](Interpreter&, const Value& self, std::span<const Value>) {
            BitmapDataObject* b = liveBitmap(self);
            return Value(b ? double(b->pixels->image().*side) : -1.0);
        };
    };
    accessor(vm, proto, "width", size(&Bitmap::width));
    accessor(vm, proto, "height", size(&Bitmap::height));
    accessor(vm, proto, "transparent", [](Interpreter&, const Value& self, std::span<const Value>) {
        // Casts directly instead of using liveBitmap, so the flag can still be read after dispose.
        auto* b = dynamic_cast<BitmapDataObject*>(self.asObject());
        return b ? Value(b->transparent) : Value();
    });
    accessor(vm, proto, "rectangle",
             [](Interpreter& vm, const Value& self, std::span<const Value>) {
                 BitmapDataObject* b = liveBitmap(self);
                 if (!b) return makeRectangle(vm, 0, 0, -1, -1);
                 const Bitmap& image = b->pixels->image();
                 return makeRectangle(vm, 0, 0, image.width, image.height);
             });
    bitmapMethod(
        vm, proto, "clone",
        [](Interpreter& vm, BitmapDataObject& b, std::span<const Value>) {
            const Bitmap& image = b.pixels->image();
            // The clone takes its prototype and transparency from the original and counts in the
            // movie's memory like a new bitmap. If there is no room it comes back invalid, hence
            // the test before the pixels are copied.
            auto copy = makeBitmapData(vm, b.proto(), image.width, image.height, b.transparent, 0);
            if (copy->pixels) copy->pixels->edit().pixels = image.pixels;
            return Value(ObjectPtr(copy));
        },
        false);
    // Frees the pixels at once; the object stays, invalid, and fills with it show nothing.
    method(vm, proto, "dispose", [](Interpreter&, const Value& self, std::span<const Value>) {
        if (BitmapDataObject* b = liveBitmap(self)) {
            // The pixels are shared, so dropping this pointer alone would not free them while a
            // fill still holds one. Clips are told next, and clearing the pointer makes a second
            // dispose do nothing.
            b->pixels->dispose();
            b->changed();
            b->pixels = nullptr;
        }
        return Value();
    });
    installPixelMethods(vm, proto);
    installCopyMethods(vm, proto);
    absent(vm, proto, "applyFilter", "filters are not built yet");
    absent(vm, proto, "generateFilterRect", "filters are not built yet");
    absent(vm, proto, "perlinNoise", "it is not built yet");
    absent(vm, proto, "pixelDissolve", "it is not built yet");
}

}  // namespace swf::avm::builtins
