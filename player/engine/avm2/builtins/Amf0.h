#pragma once
// AMF 0, ByteArray's object encoding 0: script values to bytes and back, with the object
// reference table. Byte arrays, vectors and dictionaries, which it has no form for, switch to
// AMF 3 for their value.
#include <cstdint>

#include "avm2/Machine.h"
#include "avm2/builtins/EncodedBytes.h"

namespace swf::avm2 {

// Appends the encoding of `value` to `out`; its errors are those of writeAmf3.
void writeAmf0(Machine& m, const Value& value, encoding::Output& out);

// Reads one value at `position` of `from` and moves `position` past it; the errors are those of
// readAmf3.
Value readAmf0(Machine& m, ByteArrayObject& from, size_t& position);

}  // namespace swf::avm2
