#pragma once
// The depth checks of a decoded body: operand stack within max_stack and never below zero, the
// local scope stack within its capacity, equal depths wherever paths meet, scope-dependent
// instructions only where a scope exists.
#include "avm2/AbcFile.h"
#include "avm2/MethodCode.h"

namespace swf::avm2 {

void verifyDepths(const AbcFile& abc, const MethodInfo& method, const MethodCode& code,
                  OuterScope outer);

// How many values an instruction pops and pushes, runtime name parts included.
struct StackEffect {
    uint32_t pops = 0;
    uint32_t pushes = 0;
};
StackEffect stackEffect(const AbcFile& abc, const Instruction& i);

}  // namespace swf::avm2
