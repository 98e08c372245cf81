#pragma once
// JSON text to script values and back, with the reviver, replacer and indentation the JSON
// class takes.
#include "avm2/Machine.h"

namespace swf::avm2 {

// Throws SyntaxError #1132 on text that is not JSON.
Value parseJson(Machine& m, const String& text, const Value& reviver);
// Undefined when `value` has no JSON form (a function, undefined). Throws TypeError #1129 on a
// cycle.
Value stringifyJson(Machine& m, const Value& value, const Value& replacer, const Value& space);

// A public name for a property key, indexed when the key is an array index.
Name keyName(Machine& m, const String& key);

}  // namespace swf::avm2
