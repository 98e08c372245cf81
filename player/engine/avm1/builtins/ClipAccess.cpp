/*
 * Links script values to sprite instances on the stage, for native clip methods. A wrapper made
 * here looks its sprite up afresh on each call, so a method never holds on to an instance between
 * calls.
 */
#include "avm1/builtins/ClipAccess.h"

#include "avm1/TimelineHost.h"

namespace swf::avm::builtins {

std::shared_ptr<SpriteInstance> spriteOf(Interpreter& vm, const Value& v,
                                         const std::shared_ptr<SpriteInstance>& base) {
    std::shared_ptr<Clip> clip = vm.clipOf(v);
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    // Text counts as a path only when the caller gives a base; onSprite gives none, so a string
    // `self` finds no sprite here.
    if (!clip && v.isString() && base && host)
        clip = vm.resolveTarget(v.string(), host->clipFor(*base));
    return clip ? TimelineHost::instanceOf(*clip) : nullptr;
}

Value scriptObjectOf(Interpreter& vm, DisplayObject* object) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    if (!host || !object || object->kind() != DisplayObject::Kind::Sprite) return {};
    return Value(vm.clipObject(host->clipFor(static_cast<SpriteInstance&>(*object))));
}

void copyMembers(Interpreter& vm, const Value& from, const ObjectPtr& to) {
    if (!from.isObject() || !to) return;
    for (const std::string& key : from.object()->keys(true))
        vm.setMember(Value(to), key, vm.getMember(from, key));
}

NativeFn onSprite(SpriteFn fn) {
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        // The shared pointer keeps the sprite alive until `fn` returns.
        auto sprite = spriteOf(vm, self);
        return sprite && !sprite->removed() ? fn(vm, *sprite, self, args) : Value();
    };
}

}  // namespace swf::avm::builtins
