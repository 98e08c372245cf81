// MovieClip.prototype: clips made by scripts and the depths of the display list.
//   createEmptyMovieClip(name, depth), attachMovie(exportName, name, depth[, init]),
//   duplicateMovieClip(name, depth[, init]) return the new clip; swapDepths(depth | clip),
//   getDepth(), getNextHighestDepth(), getInstanceAtDepth(depth).
// Script depths are the file's depths less 16384, so the timeline's own content has negative
// ones and what scripts place at 0 and above lies over it.
#include <cmath>

#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/ClipAccess.h"
#include "model/Movie.h"

namespace swf::avm::builtins {

namespace {

// The highest depth a script may place at; the lowest is the file's first depth.
constexpr int kMaxScriptDepth = 1048575;

std::optional<int> depthArg(Interpreter& vm, const Value& v) {
    const double d = vm.toNumber(v);
    if (!std::isfinite(d)) return std::nullopt;
    const double depth = std::trunc(d);
    if (depth < -kScriptDepthBase || depth > kMaxScriptDepth) return std::nullopt;
    return static_cast<int>(depth) + kScriptDepthBase;
}

// The character exported under `name`: the exact name first, then one differing in case only.
std::optional<uint16_t> exportedId(const Movie& movie, const std::string& name) {
    const auto& exports = movie.exports();
    if (auto it = exports.find(name); it != exports.end()) return it->second;
    for (const auto& [n, id] : exports)
        if (sameName(n, name, false)) return id;
    return std::nullopt;
}

Value attachMovie(Interpreter& vm, SpriteInstance& parent, std::span<const Value> args) {
    const std::string exportName = vm.toString(arg(args, 0));
    const auto id = exportedId(parent.context().movie, exportName);
    const auto depth = depthArg(vm, arg(args, 2));
    if (!id || !depth) return {};
    const Character* c = parent.context().character(*id);
    if (!c || c->kind != Character::Kind::Sprite) return {};
    DisplayObject* placed = parent.placeCharacter(*id, *depth, vm.toString(arg(args, 1)));
    const Value clip = scriptObjectOf(vm, placed);
    if (!clip.isObject()) return {};
    copyMembers(vm, arg(args, 3), clip.object());
    // The class registered for the symbol is constructed at once, so the caller may use its
    // methods on what attachMovie returns; the clip's load event comes later as for any clip.
    if (const Value ctor = vm.registeredClass(exportName); ctor.isObject()) {
        if (auto own = vm.clipOf(clip)) own->classConstructed = true;
        vm.initializeAs(clip.object(), ctor);
    }
    return clip;
}

}  // namespace

void installMovieClipDepths(Interpreter& vm) {
    const ObjectPtr& proto = vm.protos().clip;
    method(
        vm, proto, "createEmptyMovieClip",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            const auto depth = depthArg(vm, arg(args, 1));
            if (!depth || args.empty()) return Value();
            return scriptObjectOf(vm, s.placeEmptyClip(*depth, vm.toString(args[0])));
        }));
    method(vm, proto, "attachMovie",
           onSprite([](Interpreter& vm, SpriteInstance& s, const Value&,
                       std::span<const Value> args) { return attachMovie(vm, s, args); }));
    method(vm, proto, "duplicateMovieClip",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto clip = vm.clipOf(self);
               const double depth = vm.toNumber(arg(args, 1));
               if (!clip || !std::isfinite(depth)) return Value();
               auto copy = vm.host().cloneSprite(*clip, vm.toString(arg(args, 0)), toInt32(depth));
               if (!copy) return Value();
               const ObjectPtr object = vm.clipObject(copy);
               copyMembers(vm, arg(args, 2), object);
               return Value(object);
           });
    method(vm, proto, "getDepth",
           onSprite([](Interpreter&, SpriteInstance& s, const Value&, std::span<const Value>) {
               return Value(static_cast<double>(scriptDepth(s)));
           }));
    method(vm, proto, "getNextHighestDepth",
           onSprite([](Interpreter&, SpriteInstance& s, const Value&, std::span<const Value>) {
               const auto& children = s.children();
               const int next = children.empty() ? 0 : scriptDepth(*children.rbegin()->second) + 1;
               return Value(static_cast<double>(std::max(0, next)));
           }));
    method(
        vm, proto, "getInstanceAtDepth",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            const auto depth = depthArg(vm, arg(args, 0));
            return depth ? scriptObjectOf(vm, s.childAt(*depth)) : Value();
        }));
    // swapDepths(depth) moves the clip there, trading places with what is there;
    // swapDepths(clip) trades places with a clip of the same parent.
    method(
        vm, proto, "swapDepths",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            SpriteInstance* parent = s.parent();
            if (!parent || args.empty()) return Value();
            std::optional<int> to;
            if (args[0].isObject()) {
                auto other = spriteOf(vm, args[0]);
                if (other && other->parent() == parent) to = other->depth();
            } else {
                to = depthArg(vm, args[0]);
            }
            if (to) parent->swapDepths(s.depth(), *to);
            return Value();
        }));
}

}  // namespace swf::avm::builtins
