#pragma once
// Reads a whole ABC file and makes the structural checks of the format's checklist as it goes:
// versions, bounds, pool indices and the kinds of the entries they name, method, class and
// metadata indices, trait kinds, default values, method flags, one body per method, scope depths,
// register counts and exception ranges. The first fault throws VerifyError and rejects the block.
// Method code is checked later, per method, by MethodCode.
#include <cstdint>
#include <span>

#include "avm2/AbcFile.h"

namespace swf::avm2 {

AbcFile parseAbc(std::span<const uint8_t> bytes);

}  // namespace swf::avm2
