// MovieClip.prototype: the timeline methods that map onto the host's clip interface. Depths and
// clips made by scripts are in MovieClipDepths.cpp, geometry in MovieClipGeometry.cpp, the
// drawing methods in DrawingBuiltins.cpp. getBytesLoaded and getBytesTotal count the movie
// file's bytes, which the timeline host knows: it adds them.
#include <cmath>

#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

using ClipFn = std::function<Value(Interpreter&, Clip&, std::span<const Value>)>;

// Puts the timeline methods on the clip prototype as thin wrappers over the clip and host
// interfaces. Most go through one adapter that resolves self to a clip at call time, and returns
// undefined without reading the arguments when self is not one. Playback calls go straight to the
// clip, while removal and dragging go to the host. hitTest resolves self on its own because it
// must answer false, not undefined, in that case.
NativeFn onClip(ClipFn fn) {
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        auto clip = vm.clipOf(self);
        return clip ? fn(vm, *clip, args) : Value();
    };
}

// A frame argument: a number (1-based) or a label.
int frameArg(Interpreter& vm, Clip& clip, const Value& v) {
    // Text is tried as a number first, so "12" means frame 12 even if a label has that name. Text
    // that gives NaN, such as "intro", is looked up as a label.
    if (v.isString()) {
        const double n = stringToNumber(v.string(), vm.version());
        if (std::isnan(n)) return clip.frameOfLabel(v.string());
        return static_cast<int>(toInteger(n));
    }
    // The clamp keeps large numbers within int before the cast: 1e12 becomes 1000000000. NaN and
    // infinity give 0, which the goto methods ignore.
    const double n = vm.toNumber(v);
    return std::isfinite(n) ? static_cast<int>(std::clamp(toInteger(n), -1e9, 1e9)) : 0;
}

}  // namespace

void installMovieClip(Interpreter& vm) {
    const ObjectPtr& proto = vm.protos().clip;
    makeClass(
        vm, "MovieClip", proto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); }, nullptr);
    // One factory serves both goto methods; the flag is captured by value because the wrapper
    // outlives this call.
    auto gotoFn = [](bool play) {
        return onClip([play](Interpreter& vm, Clip& clip, std::span<const Value> args) {
            const int f = frameArg(vm, clip, arg(args, 0));
            // Frames count from 1, so a result of zero or less leaves the playhead and the play
            // state as they were.
            if (f > 0) clip.gotoFrame(f, play);
            return Value();
        });
    };
    method(vm, proto, "gotoAndPlay", gotoFn(true));
    method(vm, proto, "gotoAndStop", gotoFn(false));
    method(vm, proto, "play", onClip([](Interpreter&, Clip& c, std::span<const Value>) {
               c.play();
               return Value();
           }));
    method(vm, proto, "stop", onClip([](Interpreter&, Clip& c, std::span<const Value>) {
               c.stop();
               return Value();
           }));
    method(vm, proto, "nextFrame", onClip([](Interpreter&, Clip& c, std::span<const Value>) {
               c.nextFrame();
               return Value();
           }));
    method(vm, proto, "prevFrame", onClip([](Interpreter&, Clip& c, std::span<const Value>) {
               c.prevFrame();
               return Value();
           }));
    method(vm, proto, "removeMovieClip",
           onClip([](Interpreter& vm, Clip& c, std::span<const Value>) {
               vm.host().removeSprite(c);
               return Value();
           }));
    method(vm, proto, "startDrag",
           onClip([](Interpreter& vm, Clip& c, std::span<const Value> args) {
               std::optional<DragBounds> bounds;
               // The limits count only when all four follow the lock flag. With two to four
               // arguments the drag is unbounded and the extra ones are not even converted.
               if (args.size() >= 5)
                   bounds = DragBounds{vm.toNumber(args[1]), vm.toNumber(args[2]),
                                       vm.toNumber(args[3]), vm.toNumber(args[4])};
               vm.host().startDrag(c, toBoolean(arg(args, 0), vm.version()), bounds);
               return Value();
           }));
    method(vm, proto, "stopDrag", onClip([](Interpreter& vm, Clip&, std::span<const Value>) {
               vm.host().endDrag();
               return Value();
           }));
    // hitTest(x, y[, shapeFlag]): whether the stage point (pixels) falls in the clip's box, or on
    // what it draws with shapeFlag. hitTest(target): whether the two clips' boxes overlap.
    method(vm, proto, "hitTest",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto clip = vm.clipOf(self);
               if (!clip || args.empty()) return Value(false);
               // The argument count picks the form: two or more mean a point, one means a target.
               // Coordinates must be finite, and a third argument that converts to true tests the
               // drawn shape instead of the box.
               if (args.size() >= 2) {
                   const double x = vm.toNumber(args[0]), y = vm.toNumber(args[1]);
                   if (!std::isfinite(x) || !std::isfinite(y)) return Value(false);
                   if (toBoolean(arg(args, 2), vm.version()))
                       return Value(clip->stageContains(x, y));
                   const auto box = clip->stageBounds();
                   // Edges belong to the box, so x = 100 hits a box whose right is 100. A clip
                   // without bounds is never hit this way.
                   return Value(box && x >= box->left && x <= box->right && y >= box->top &&
                                y <= box->bottom);
               }
               // A value that is not a clip is read as a target path relative to this clip, unless
               // it is an object: that gives false without being turned into text.
               auto other = vm.clipOf(args[0]);
               if (!other && !args[0].isObject())
                   other = vm.resolveTarget(vm.toString(args[0]), clip);
               if (!other) return Value(false);
               const auto a = clip->stageBounds(), b = other->stageBounds();
               // Boxes overlap when each starts no later than the other ends on both axes. Spans 0
               // to 100 and 100 to 150 meet at 100 and count as overlapping.
               return Value(a && b && a->left <= b->right && b->left <= a->right &&
                            a->top <= b->bottom && b->top <= a->bottom);
           });
}

}  // namespace swf::avm::builtins
