#pragma once
// AMF 3, ByteArray's default object encoding: script values to bytes and back, with the
// string, object and traits reference tables that let a value repeat (or hold itself) and still
// be written once.
#include <cstdint>
#include <span>
#include <vector>

#include "avm2/Machine.h"

namespace swf::avm2 {

// Appends the encoding of `value` to `out`. Output past a byte array's greatest length throws
// MemoryError #1000; nesting past the machine's call depth StackOverflowError #1023.
void writeAmf3(Machine& m, const Value& value, std::vector<uint8_t>& out);

// Reads one value at `position` and moves it past the value; on an error it stays where it was.
// Data that runs out throws EOFError #2030, a reference past its table or an unknown marker
// RangeError #2006, nesting past the machine's call depth StackOverflowError #1023.
Value readAmf3(Machine& m, std::span<const uint8_t> bytes, size_t& position);

}  // namespace swf::avm2
