#pragma once
// AMF 0, ByteArray's object encoding 0: script values to bytes and back, with the object
// reference table. Byte arrays, vectors and dictionaries, which it has no form for, switch to
// AMF 3 for their value.
#include <cstdint>
#include <span>
#include <vector>

#include "avm2/Machine.h"

namespace swf::avm2 {

// Appends the encoding of `value` to `out`; its errors are those of writeAmf3.
void writeAmf0(Machine& m, const Value& value, std::vector<uint8_t>& out);

// Reads one value at `position` and moves it past the value; on an error it stays where it was.
// The errors are those of readAmf3.
Value readAmf0(Machine& m, std::span<const uint8_t> bytes, size_t& position);

}  // namespace swf::avm2
