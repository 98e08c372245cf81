// flash.geom.Transform and MovieClip.prototype.transform: a clip's matrix and colour transform as
// geometry objects, read from and written to the clip each time, plus what its parents add
// (concatenatedMatrix, concatenatedColorTransform) and its box on the stage (pixelBounds).
#include "avm1/builtins/ClipAccess.h"
#include "avm1/builtins/GeomShared.h"

namespace swf::avm::builtins {

namespace {

// The clip a Transform object stands for.
constexpr std::string_view kClipMember = "__clip";

using TransformFn = std::function<Value(Interpreter&, SpriteInstance&, std::span<const Value>)>;

// Wraps the Transform accessors so that fn runs only with a live clip. The clip is looked up from
// the hidden member at each access, so a Transform kept after its clip is removed reads as
// undefined and ignores writes.
NativeFn onTransformClip(TransformFn fn) {
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        if (!self.isObject()) return Value();
        auto sprite = spriteOf(vm, self.object()->getOwnValue(kClipMember));
        return sprite && !sprite->removed() ? fn(vm, *sprite, args) : Value();
    };
}

Value makeTransform(Interpreter& vm, const Value& clip) {
    ObjectPtr t = vm.newObject(geomProtos(vm).transform);
    // Does what the script constructor does, without running it: the clip reference is the
    // object's whole state, and matrix and colours stay in the clip.
    t->put(kClipMember, clip, DontEnum);
    return Value(t);
}

ColorTransform concatenated(const DisplayObject& o) {
    ColorTransform cx = o.colorTransform();
    // Walks outward from the clip, putting each parent on the left of the product. For a clip C in
    // P in G the result is G * (P * C); swapping the operands would change the result when offsets
    // are involved.
    for (const SpriteInstance* p = o.parent(); p; p = p->parent()) cx = p->colorTransform() * cx;
    return cx;
}

}  // namespace

// Transform objects hold no geometry, so the getters build a new object per read. A script that
// writes t.matrix.tx changes just that copy; it has to assign the whole matrix back for the clip
// to move.
void installGeomTransform(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    packageClass(vm, kGeomPackage, "Transform", proto,
                 [](Interpreter&, const Value& self, std::span<const Value> args) {
                     // The argument is stored unchecked. Whether it names a usable clip is decided
                     // in onTransformClip when a member is used, so new Transform() succeeds and
                     // its members read as undefined.
                     if (self.isObject()) self.object()->put(kClipMember, arg(args, 0), DontEnum);
                     return self;
                 });
    accessor(vm, proto, "matrix",
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
                 return makeMatrix(vm, toPixels(s.matrix()));
             }),
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value> args) {
                 // The isObject test also covers a missing argument, which makes args[0] valid to
                 // read here. Anything but an object leaves the clip's matrix as it was.
                 if (arg(args, 0).isObject()) s.setMatrix(toTwips(matrixOf(vm, args[0])));
                 return Value();
             }));
    accessor(vm, proto, "colorTransform",
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
                 return makeColorTransform(vm, s.colorTransform());
             }),
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value> args) {
                 if (arg(args, 0).isObject()) s.setColorTransform(colorTransformOf(vm, args[0]));
                 return Value();
             }));
    // Derived from the clip and its parents, so no setter is given; the same holds for the two
    // accessors after it.
    accessor(vm, proto, "concatenatedMatrix",
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
                 return makeMatrix(vm, toPixels(s.stageMatrix()));
             }));
    accessor(vm, proto, "concatenatedColorTransform",
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
                 return makeColorTransform(vm, concatenated(s));
             }));
    accessor(vm, proto, "pixelBounds",
             onTransformClip([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
                 // The local box is mapped to the stage in twips and divided by 20 afterwards,
                 // since the stage matrix's translation is in twips too. A result with xMin 100
                 // and width 400 is reported as x = 5 and width = 20.
                 const Bounds b = s.stageMatrix().apply(s.localBounds());
                 return makeRectangle(vm, b.xMin / 20.0, b.yMin / 20.0, b.width() / 20.0,
                                      b.height() / 20.0);
             }));

    // A new Transform each time; assigning one copies its matrix and colour transform over.
    accessor(
        vm, vm.protos().clip, "transform",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            return vm.clipOf(self) ? makeTransform(vm, self) : Value();
        },
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            const Value t = arg(args, 0);
            if (!t.isObject()) return Value();
            // Both members are read before either is written, so a getter on the source sees the
            // target clip as it was before the assignment. With a real Transform these reads run
            // the accessors above and give copies in pixels, hence toTwips below.
            const Value m = vm.getMember(t, "matrix");
            const Value cx = vm.getMember(t, "colorTransform");
            // The two halves are independent: a plain object with just a colorTransform member
            // changes the colours and leaves the matrix alone.
            if (m.isObject()) s.setMatrix(toTwips(matrixOf(vm, m)));
            if (cx.isObject()) s.setColorTransform(colorTransformOf(vm, cx));
            return Value();
        }));
}

}  // namespace swf::avm::builtins
