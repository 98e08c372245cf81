/*
 * Checks that a method's operand and scope stacks stay within bounds and have one depth per
 * instruction, whichever path leads there. It follows depths only, not the types of the values.
 * verifyDepths starts from the method's entry and its exception handlers, takes pops and pushes
 * from stackEffect, and passes the resulting depths to each successor. An instruction is queued
 * only when first reached, so loops end and each is processed at most once; later arrivals are
 * merely compared. Code that no path reaches is not checked.
 */
#include "avm2/StackVerifier.h"

#include <string>

#include "avm2/VerifyError.h"

namespace swf::avm2 {
namespace {

// The depths on entry to an instruction, before it pops anything.
struct Depths {
    int32_t stack = -1;  // -1: no path reaches the instruction yet
    int32_t scope = -1;
};

// Counts the parts of a multiname, namespace and name, that are supplied on the stack at run time
// instead of by the constant pool.
uint32_t runtimeItems(const AbcFile& abc, uint32_t multiname) {
    const auto& mn = abc.pool.multinames[multiname];
    return static_cast<uint32_t>(mn.runtimeNamespaceItems() + mn.runtimeNameItems());
}

}  // namespace

StackEffect stackEffect(const AbcFile& abc, const Instruction& i) {
    // Called only in cases where a is a multiname index. Elsewhere a may be a count or a register,
    // and looking it up in the pool would be meaningless.
    const auto rt = [&] { return runtimeItems(abc, i.a); };
    switch (i.op) {
        case Op::Throw:
        case Op::DxnsLate:
        case Op::IfTrue:
        case Op::IfFalse:
        case Op::LookupSwitch:
        case Op::PushWith:
        case Op::PushScope:
        case Op::Pop:
        case Op::SetLocal:
        case Op::SetLocal0:
        case Op::SetLocal1:
        case Op::SetLocal2:
        case Op::SetLocal3:
        case Op::SetGlobalSlot:
        case Op::ReturnValue:
            // For pushscope and pushwith this is only the operand half; verifyDepths counts the
            // scope they add.
            return {1, 0};
        case Op::IfNlt:
        case Op::IfNle:
        case Op::IfNgt:
        case Op::IfNge:
        case Op::IfEq:
        case Op::IfNe:
        case Op::IfLt:
        case Op::IfLe:
        case Op::IfGt:
        case Op::IfGe:
        case Op::IfStrictEq:
        case Op::IfStrictNe:
        case Op::Si8:
        case Op::Si16:
        case Op::Si32:
        case Op::Sf32:
        case Op::Sf64:
        case Op::SetSlot:
            return {2, 0};
        case Op::GetSuper:
        case Op::GetProperty:
        case Op::DeleteProperty:
        case Op::GetDescendants:
            // The object plus any runtime name parts: with one such part, getproperty pops 2 and
            // pushes 1.
            return {1 + rt(), 1};
        case Op::SetSuper:
        case Op::SetProperty:
        case Op::InitProperty:
            return {2 + rt(), 0};
        case Op::FindPropStrict:
        case Op::FindProperty:
            // No object is popped, because the search goes through the scopes.
            return {rt(), 1};
        case Op::NextName:
        case Op::NextValue:
        case Op::HasNext:
        case Op::AsTypeLate:
        case Op::Add:
        case Op::Subtract:
        case Op::Multiply:
        case Op::Divide:
        case Op::Modulo:
        case Op::LShift:
        case Op::RShift:
        case Op::URShift:
        case Op::BitAnd:
        case Op::BitOr:
        case Op::BitXor:
        case Op::Equals:
        case Op::StrictEquals:
        case Op::LessThan:
        case Op::LessEquals:
        case Op::GreaterThan:
        case Op::GreaterEquals:
        case Op::InstanceOf:
        case Op::IsTypeLate:
        case Op::In:
        case Op::AddI:
        case Op::SubtractI:
        case Op::MultiplyI:
            return {2, 1};
        case Op::PushNull:
        case Op::PushUndefined:
        case Op::PushByte:
        case Op::PushShort:
        case Op::PushTrue:
        case Op::PushFalse:
        case Op::PushNaN:
        case Op::PushString:
        case Op::PushInt:
        case Op::PushUInt:
        case Op::PushDouble:
        case Op::PushNamespace:
        case Op::HasNext2:
        case Op::NewFunction:
        case Op::NewActivation:
        case Op::NewCatch:
        case Op::FindDef:
        case Op::GetLex:
        case Op::GetLocal:
        case Op::GetLocal0:
        case Op::GetLocal1:
        case Op::GetLocal2:
        case Op::GetLocal3:
        case Op::GetGlobalScope:
        case Op::GetScopeObject:
        case Op::GetOuterScope:
        case Op::GetGlobalSlot:
            return {0, 1};
        case Op::Dup:
            // Written as 1 in, 2 out, not 0 in, 1 out, so that an empty stack is reported as
            // underflow.
            return {1, 2};
        case Op::Swap:
            return {2, 2};
        case Op::Call:
            // The function and its receiver lie under the arguments, so a call with 3 arguments
            // pops 5.
            return {2 + i.a, 1};
        case Op::Construct:
        case Op::ApplyType:
            return {1 + i.a, 1};
        case Op::ConstructSuper:
            return {1 + i.a, 0};
        case Op::CallMethod:
        case Op::CallStatic:
            return {1 + i.b, 1};
        case Op::CallSuper:
        case Op::CallProperty:
        case Op::CallPropLex:
        case Op::ConstructProp:
            // With two arguments and no runtime name parts this pops 3: the object and the
            // arguments.
            return {1 + rt() + i.b, 1};
        case Op::CallSuperVoid:
        case Op::CallPropVoid:
            return {1 + rt() + i.b, 0};
        case Op::NewObject:
            // Each property is a name and a value, so three properties pop 6.
            return {2 * i.a, 1};
        case Op::NewArray:
            return {i.a, 1};
        case Op::Bkpt:
        case Op::Nop:
        case Op::Dxns:
        case Op::Kill:
        case Op::Label:
        case Op::Jump:
        case Op::PopScope:
        case Op::ReturnVoid:
        case Op::IncLocal:
        case Op::DecLocal:
        case Op::IncLocalI:
        case Op::DecLocalI:
        case Op::Debug:
        case Op::DebugLine:
        case Op::DebugFile:
        case Op::BkptLine:
        case Op::Timestamp:
            return {0, 0};
        // Any opcode not listed above lands here as well, so a new one with another effect needs
        // its own case.
        default:  // the one-in, one-out conversions, unary operators and loads
            return {1, 1};
    }
}

void verifyDepths(const AbcFile& abc, const MethodInfo& method, const MethodCode& code,
                  OuterScope outer) {
    (void)method;
    const auto& instructions = code.instructions;
    std::vector<Depths> at(instructions.size());
    std::vector<uint32_t> pending;
    const auto reach = [&](uint32_t index, int32_t stack, int32_t scope) {
        Depths& d = at[index];
        // Both depths are set together, so testing one is enough to tell a first arrival.
        if (d.stack < 0) {
            d = {stack, scope};
            pending.push_back(index);
            return;
        }
        if (d.stack != stack)
            throw VerifyError(1030, "Stack depth is unbalanced. " + std::to_string(d.stack) +
                                        " != " + std::to_string(stack) + ".");
        if (d.scope != scope)
            throw VerifyError(1031, "Scope depth is unbalanced. " + std::to_string(d.scope) +
                                        " != " + std::to_string(scope) + ".");
    };
    reach(0, 0, 0);
    // A handler starts with just the caught exception on the operand stack and none of the
    // method's own scopes, whatever the depths were at the throw.
    for (const auto& h : code.handlers) reach(h.target, 1, 0);

    const auto capacity = static_cast<int32_t>(code.scopeCapacity);
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        const Instruction& i = instructions[index];
        const Depths in = at[index];
        const StackEffect effect = stackEffect(abc, i);
        // Pops are compared before the net change is worked out: swap leaves the depth as it was,
        // yet at depth 1 it must fail. The 64-bit cast keeps a huge argument count from turning
        // negative.
        if (static_cast<int64_t>(effect.pops) > in.stack)
            throw VerifyError(1024, "Stack underflow occurred.");
        const int64_t stack = in.stack - static_cast<int64_t>(effect.pops) + effect.pushes;
        if (stack > static_cast<int64_t>(code.maxStack))
            throw VerifyError(1023, "Stack overflow occurred.");
        int32_t scope = in.scope;
        // Uses the depth before this instruction. Scopes captured from outside count here, though
        // not in the method's own scope depth.
        const bool anyScope = outer == OuterScope::Present || scope > 0;
        switch (i.op) {
            case Op::PushScope:
            case Op::PushWith:
                if (++scope > capacity) throw VerifyError(1017, "Scope stack overflow occurred.");
                break;
            case Op::PopScope:
                // The count starts at 0 on entry, so a method can pop only scopes it pushed
                // itself, not captured ones.
                if (--scope < 0) throw VerifyError(1018, "Scope stack underflow occurred.");
                break;
            case Op::GetScopeObject:
                // Indexes the method's own scopes from 0: with two pushed, 0 and 1 are valid.
                if (static_cast<int64_t>(i.a) >= scope)
                    throw VerifyError(
                        1019, "Getscopeobject " + std::to_string(i.a) + " is out of bounds.");
                break;
            case Op::FindProperty:
            case Op::FindPropStrict:
            case Op::GetLex:
            case Op::FindDef:
                if (!anyScope)
                    throw VerifyError(1013, "Cannot call OP_findproperty when scopeDepth is 0.");
                break;
            case Op::GetGlobalSlot:
            case Op::SetGlobalSlot:
            case Op::GetGlobalScope:
                if (!anyScope) throw VerifyError(1114, "No global scope for a global slot access.");
                break;
            default:
                break;
        }
        const auto depth = static_cast<int32_t>(stack);
        if (i.op == Op::LookupSwitch) {
            // Here a selects a switch table, not a target. Every target in it must accept the same
            // depths.
            for (uint32_t t : code.switchTables[i.a]) reach(t, depth, scope);
            continue;
        }
        // For a branch, a is already an index into instructions, not a byte offset. A conditional
        // branch passes its depths to both the target and the next instruction, so the two paths
        // must agree wherever they meet again.
        if (opInfo(static_cast<uint8_t>(i.op))->first == Operand::Branch) reach(i.a, depth, scope);
        if (!endsFlow(i.op)) reach(index + 1, depth, scope);
    }
}

}  // namespace swf::avm2
