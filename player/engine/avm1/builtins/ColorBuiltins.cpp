// Color: new Color(target) works on the colour transform of the clip `target` names (a clip or
// its path), looked up again at each call. setRGB and getRGB: every colour becomes 0xRRGGBB;
// setTransform and getTransform: {ra, rb, ga, gb, ba, bb, aa, ab}, multipliers in percent and
// offsets in -255..255.
#include <cmath>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/ClipAccess.h"
#include "avm1/builtins/GeomShared.h"

namespace swf::avm::builtins {

namespace {

constexpr std::string_view kTargetMember = "__target";

// Finds the clip from the value the constructor stored, which may be a clip reference or a path.
// Nothing is cached, so a path can lead to a different clip on a later call.
std::shared_ptr<SpriteInstance> targetOf(Interpreter& vm, const Value& self) {
    if (!self.isObject()) return nullptr;
    const Value target = self.object()->getOwnValue(kTargetMember);
    if (auto clip = vm.clipOf(target)) return TimelineHost::instanceOf(*clip);
    // What is not a clip reference is turned into text and resolved from level 0, not from the
    // clip whose script made the Color.
    auto clip = vm.resolveTarget(vm.toString(target), vm.host().level(0));
    return clip ? TimelineHost::instanceOf(*clip) : nullptr;
}

// Wraps a Color method so that `fn` runs only with a sprite that exists and is not removed;
// otherwise the script gets undefined and nothing changes.
NativeFn onTarget(std::function<Value(Interpreter&, SpriteInstance&, std::span<const Value>)> fn) {
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        auto sprite = targetOf(vm, self);
        return sprite && !sprite->removed() ? fn(vm, *sprite, args) : Value();
    };
}

}  // namespace

void installColor(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    makeClass(
        vm, "Color", proto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); },
        [](Interpreter&, const Value& self, std::span<const Value> args) {
            // The target is stored as given, without a check that it names a clip. DontEnum keeps
            // it out of for-in loops.
            if (self.isObject()) self.object()->put(kTargetMember, arg(args, 0), DontEnum);
            return self;
        });
    method(vm, proto, "setRGB",
           onTarget([](Interpreter& vm, SpriteInstance& s, std::span<const Value> args) {
               const auto rgb = static_cast<uint32_t>(toInt32(numberArg(vm, args, 0)));
               ColorTransform cx = s.colorTransform();
               // Zero multipliers drop the clip's own colours, so the offsets alone decide the
               // result: 0xFF8000 gives offsets 255, 128 and 0. Starting from the current
               // transform leaves both alpha values as they were.
               cx.rMul = cx.gMul = cx.bMul = 0;
               cx.rAdd = (rgb >> 16) & 0xFF;
               cx.gAdd = (rgb >> 8) & 0xFF;
               cx.bAdd = rgb & 0xFF;
               s.setColorTransform(cx);
               return Value();
           }));
    method(vm, proto, "getRGB",
           onTarget([](Interpreter&, SpriteInstance& s, std::span<const Value>) {
               const ColorTransform& cx = s.colorTransform();
               // Limits the offset first, then keeps its low eight bits, so a negative one cannot
               // spill into the neighbouring channels: 300 reads as 255, -1 as 255 and -255 as 1.
               // Multipliers play no part in the result.
               const auto channel = [](double v) {
                   return static_cast<uint32_t>(std::clamp(std::lround(v), -255L, 255L)) & 0xFF;
               };
               return Value(static_cast<double>(channel(cx.rAdd) << 16 | channel(cx.gAdd) << 8 |
                                                channel(cx.bAdd)));
           }));
    // Members left out of the object keep what the clip has.
    method(vm, proto, "setTransform",
           onTarget([](Interpreter& vm, SpriteInstance& s, std::span<const Value> args) {
               const Value t = arg(args, 0);
               if (!t.isObject()) return Value();
               // Works on a copy that the table below points into; the clip sees the new values
               // together, in the one setColorTransform call.
               ColorTransform cx = s.colorTransform();
               struct Field {
                   const char* name;
                   double* value;
                   double scale;
               };
               // Scripts give multipliers in percent, so `ra` 50 is stored as 0.5, while `rb` 50
               // stays 50.
               const Field fields[] = {{"ra", &cx.rMul, 100}, {"ga", &cx.gMul, 100},
                                       {"ba", &cx.bMul, 100}, {"aa", &cx.aMul, 100},
                                       {"rb", &cx.rAdd, 1},   {"gb", &cx.gAdd, 1},
                                       {"bb", &cx.bAdd, 1},   {"ab", &cx.aAdd, 1}};
               for (const Field& f : fields) {
                   const Value v = vm.getMember(t, f.name);
                   if (v.isUndefined()) continue;
                   const double n = vm.toNumber(v);
                   // A value that converts to NaN or infinity is skipped like a missing member, so
                   // the old value stays.
                   if (std::isfinite(n)) *f.value = n / f.scale;
               }
               s.setColorTransform(cx);
               return Value();
           }));
    method(vm, proto, "getTransform",
           onTarget([](Interpreter& vm, SpriteInstance& s, std::span<const Value>) {
               const ColorTransform& cx = s.colorTransform();
               // The script gets a new object, so changing its members does not touch the clip
               // until it is passed to setTransform. Percentages reverse the scaling there: 0.5
               // comes back as 50.
               ObjectPtr o = vm.newObject();
               o->put("ra", cx.rMul * 100);
               o->put("rb", cx.rAdd);
               o->put("ga", cx.gMul * 100);
               o->put("gb", cx.gAdd);
               o->put("ba", cx.bMul * 100);
               o->put("bb", cx.bAdd);
               o->put("aa", cx.aMul * 100);
               o->put("ab", cx.aAdd);
               return Value(o);
           }));
}

}  // namespace swf::avm::builtins
