#pragma once
// Helpers and installers for the built-in global objects. Each install function fills the
// prototypes made by Interpreter::installBuiltins and adds its constructor to `_global`.
#include <span>
#include <string_view>
#include <vector>

#include "avm1/Interpreter.h"

namespace swf::avm::builtins {

inline Value arg(std::span<const Value> args, size_t i) {
    return i < args.size() ? args[i] : Value();
}

// Adds a hidden (DontEnum) native method.
void method(Interpreter& vm, const ObjectPtr& on, std::string_view name, NativeFn fn);
// Adds a constructor `name` to `global` whose prototype is `proto`.
std::shared_ptr<FunctionObject> makeClass(Interpreter& vm, std::string_view name,
                                          const ObjectPtr& proto, NativeFn call,
                                          NativeFn construct);
// The primitive inside a wrapper object, or the value itself.
Value thisPrimitive(const Value& self);

void installObjectAndFunction(Interpreter& vm);
void installGlobalFunctions(Interpreter& vm);
void installArray(Interpreter& vm);
void installString(Interpreter& vm);
void installNumberBooleanMath(Interpreter& vm);
void installDate(Interpreter& vm);
void installMovieClip(Interpreter& vm);
void installMovieClipDepths(Interpreter& vm);
void installMovieClipGeometry(Interpreter& vm);
void installDrawing(Interpreter& vm);
void installGeomPointRectangle(Interpreter& vm);
void installGeomMatrix(Interpreter& vm);
void installGeomTransform(Interpreter& vm);
void installBitmapData(Interpreter& vm);
void installColor(Interpreter& vm);
void installAsBroadcaster(Interpreter& vm);
void installStageAndMouse(Interpreter& vm);
void installSystem(Interpreter& vm);
void installContextMenu(Interpreter& vm);
// A broadcaster object (AsBroadcaster.initialize done on it).
ObjectPtr makeBroadcaster(Interpreter& vm);
// Calls `event` with `args` on every listener of `source` (a broadcaster), or of the broadcaster
// the global `name` holds; guarded like the host's other calls into scripts. True when it had
// listeners.
bool broadcast(Interpreter& vm, const Value& source, std::string_view event,
               std::vector<Value> args);
bool broadcastFromGlobal(Interpreter& vm, std::string_view name, std::string_view event,
                         std::vector<Value> args);
void installTimers(Interpreter& vm);
void installSound(Interpreter& vm);
void installTextFormat(Interpreter& vm);
void installTextField(Interpreter& vm);
void installKey(Interpreter& vm);
void installSelection(Interpreter& vm);
// A hidden _listeners array and addListener / removeListener on `broadcaster`.
void installListeners(Interpreter& vm, const ObjectPtr& broadcaster);
// Calls onSoundComplete of the Sound objects whose sounds ended since the last call.
void dispatchSoundCompletions(Interpreter& vm);

}  // namespace swf::avm::builtins
