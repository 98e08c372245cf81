// MovieClip.prototype: where a clip is and what it covers, and the rest of its methods that need
// the stage: getBounds(target), getRect(target), localToGlobal(point), globalToLocal(point),
// setMask(clip), getURL(url, window, method), getSWFVersion().
#include "avm1/UrlRequest.h"
#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/ClipAccess.h"

namespace swf::avm::builtins {

namespace {

// What getBounds answers for a clip that draws nothing.
constexpr double kNoBounds = 6710886.35;

// A box in `s`'s space taken into the space of the clip `target` names (its own when absent).
Value boxIn(Interpreter& vm, SpriteInstance& s, const Bounds& local, const Value& target) {
    Matrix toTarget = s.stageMatrix();
    if (!target.isUndefined()) {
        auto space =
            spriteOf(vm, target, std::static_pointer_cast<SpriteInstance>(s.shared_from_this()));
        if (!space) return {};
        toTarget = space->stageMatrix().inverted() * toTarget;
    } else {
        toTarget = {};
    }
    const Bounds b = toTarget.apply(local);
    ObjectPtr out = vm.newObject();
    out->put("xMin", b.empty ? kNoBounds : b.xMin / 20.0);
    out->put("xMax", b.empty ? kNoBounds : b.xMax / 20.0);
    out->put("yMin", b.empty ? kNoBounds : b.yMin / 20.0);
    out->put("yMax", b.empty ? kNoBounds : b.yMax / 20.0);
    return Value(out);
}

// Takes the object's x and y (pixels) through `m` (twips), in place.
void movePoint(Interpreter& vm, const Value& point, const Matrix& m) {
    if (!point.isObject()) return;
    const double x = vm.toNumber(vm.getMember(point, "x"));
    const double y = vm.toNumber(vm.getMember(point, "y"));
    const Point p = m.apply(Point{x * 20.0, y * 20.0});
    vm.setMember(point, "x", p.x / 20.0);
    vm.setMember(point, "y", p.y / 20.0);
}

}  // namespace

void installMovieClipGeometry(Interpreter& vm) {
    const ObjectPtr& proto = vm.protos().clip;
    method(
        vm, proto, "getBounds",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            return boxIn(vm, s, s.localBounds(), arg(args, 0));
        }));
    method(
        vm, proto, "getRect",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            return boxIn(vm, s, s.localRect(), arg(args, 0));
        }));
    method(
        vm, proto, "localToGlobal",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            movePoint(vm, arg(args, 0), s.stageMatrix());
            return Value();
        }));
    method(
        vm, proto, "globalToLocal",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            movePoint(vm, arg(args, 0), s.stageMatrix().inverted());
            return Value();
        }));
    // setMask(clip) shows this clip only where `clip` draws; setMask(null) takes that back.
    method(
        vm, proto, "setMask",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            auto mask = spriteOf(vm, arg(args, 0));
            if (mask.get() == &s) mask = nullptr;
            s.setScriptMask(mask);
            return Value(true);
        }));
    // getURL(url[, window[, method]]): the same requests as the GetURL action, through the same
    // gate: commands go to the shell, web addresses to the desktop, anything else nowhere.
    // Variables are not appended, so a clip's data never leaves in a URL.
    method(vm, proto, "getURL",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               if (!vm.clipOf(self) || args.empty()) return Value();
               const std::string url = vm.toString(args[0]);
               const std::string window = arg(args, 1).isUndefined() ? "" : vm.toString(args[1]);
               switch (classifyUrl(url)) {
                   case UrlKind::Command:
                       vm.host().command(commandOf(url), window);
                       break;
                   case UrlKind::Web:
                       vm.host().openUrl(url, window);
                       break;
                   case UrlKind::Other:
                       break;
               }
               return Value();
           });
    method(vm, proto, "getSWFVersion",
           [](Interpreter& vm, const Value& self, std::span<const Value>) {
               return vm.clipOf(self) ? Value(static_cast<double>(vm.version())) : Value(-1.0);
           });
}

}  // namespace swf::avm::builtins
