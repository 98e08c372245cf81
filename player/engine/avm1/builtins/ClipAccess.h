#pragma once
// For the clip methods that work on the stage itself (depths, drawing, geometry): the sprite
// instance behind a script's clip reference and the way back. Clips of hosts other than the
// timeline host have no instance: those methods do nothing for them.
#include <memory>
#include <span>

#include "avm1/Interpreter.h"
#include "stage/SpriteInstance.h"

namespace swf::avm::builtins {

// The live instance `v` refers to (a clip reference, or a path from `base` when it is text);
// null when there is none.
std::shared_ptr<SpriteInstance> spriteOf(Interpreter& vm, const Value& v,
                                         const std::shared_ptr<SpriteInstance>& base = nullptr);
// The script object of a live instance; undefined for objects scripts cannot reach.
Value scriptObjectOf(Interpreter& vm, DisplayObject* object);
// Copies the enumerable members of `from` onto `to` (an init object onto a new clip).
void copyMembers(Interpreter& vm, const Value& from, const ObjectPtr& to);

using SpriteFn =
    std::function<Value(Interpreter&, SpriteInstance&, const Value& self, std::span<const Value>)>;
// A method of MovieClip.prototype that needs the clip's instance; undefined without one.
NativeFn onSprite(SpriteFn fn);

// Script depths count from the first depth above the timeline's own.
inline int scriptDepth(const DisplayObject& o) {
    return o.depth() - kScriptDepthBase;
}

}  // namespace swf::avm::builtins
