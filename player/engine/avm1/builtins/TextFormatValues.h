#pragma once
// TextFormat objects to the stage's formats and back, shared by TextField and TextFormat.
#include "avm1/Interpreter.h"
#include "stage/TextFormat.h"

namespace swf::avm::builtins {

// A TextFormat object (or any object with those members) as a format: null and undefined
// members stay unset.
TextFormat toTextFormat(Interpreter& vm, const Value& object);
// A new TextFormat object holding `format`; unset members are null.
Value fromTextFormat(Interpreter& vm, const TextFormat& format);

}  // namespace swf::avm::builtins
