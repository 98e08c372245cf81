#pragma once
// AMF 3, ByteArray's default object encoding: script values to bytes and back, with the
// string, object and traits reference tables that let a value repeat (or hold itself) and still
// be written once. Instances of classes with an alias (registerClassAlias) are written under it
// and read back as that class, externalizable ones through their writeExternal and readExternal.
#include <cstdint>
#include <optional>

#include "avm2/Machine.h"
#include "avm2/builtins/EncodedBytes.h"

namespace swf::avm2 {

// Appends the encoding of `value` to `out`. Output past a byte array's greatest length throws
// MemoryError #1000; nesting past the machine's call depth StackOverflowError #1023; an
// instance's writeExternal may throw anything.
void writeAmf3(Machine& m, const Value& value, encoding::Output& out);

// Reads one value at `position` of `from` and moves `position` past it. Data that runs out
// throws EOFError #2030, a reference past its table or an unknown marker RangeError #2006,
// externalizable data of a class without an alias ArgumentError #2173, nesting past the
// machine's call depth StackOverflowError #1023; a constructor or readExternal may throw
// anything.
Value readAmf3(Machine& m, ByteArrayObject& from, size_t& position);

// While `b` runs the writeExternal of an AMF 3 write, writes `value` as part of that write, its
// reference tables shared, and returns true; otherwise false.
bool writeAmf3WithinExternal(ByteArrayObject& b, const Value& value);
// The same for readExternal: the value read at `b`'s position, or nullopt.
std::optional<Value> readAmf3WithinExternal(ByteArrayObject& b);

}  // namespace swf::avm2
