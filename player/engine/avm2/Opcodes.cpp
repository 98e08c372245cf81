/*
 * Maps an opcode byte to its mnemonic and the kinds of its operands, at most two, and tells which
 * opcodes never run on into the next instruction. The 256-entry table is filled at compile time
 * and indexed directly by the byte, so a lookup is one array access. The stack verifier depends on
 * both halves: it finds branch targets through the first operand kind and follows the next
 * instruction unless endsFlow says otherwise. A wrong row therefore changes which paths are
 * verified, not just how an instruction is described.
 */
#include "avm2/Opcodes.h"

#include <array>

namespace swf::avm2 {
namespace {

using O = Operand;

constexpr std::array<OpInfo, 256> makeTable() {
    // Value-initialised, so an opcode without a row below keeps a null name, which is how opInfo
    // recognises it.
    std::array<OpInfo, 256> t{};
    // The kinds stand in the order of the instruction's operands a and b. callproperty lists
    // Multiname and then ArgCount, and stackEffect accordingly reads the name from a and the count
    // from b; call has only a count, so there it is in a. A row with a name alone, such as add,
    // has no operands in the code and works on the stack.
    const auto set = [&t](Op op, const char* name, O a = O::None, O b = O::None) {
        // The enum value is the opcode byte itself, so the cast gives an index of 0 to 255 that
        // always fits the table. Two rows for one opcode would not clash: the later would silently
        // replace the earlier.
        t[static_cast<uint8_t>(op)] = {name, a, b};
    };
    set(Op::Bkpt, "bkpt");
    set(Op::Nop, "nop");
    set(Op::Throw, "throw");
    set(Op::GetSuper, "getsuper", O::Multiname);
    set(Op::SetSuper, "setsuper", O::Multiname);
    set(Op::Dxns, "dxns", O::String);
    set(Op::DxnsLate, "dxnslate");
    set(Op::Kill, "kill", O::Register);
    set(Op::Label, "label");
    set(Op::IfNlt, "ifnlt", O::Branch);
    set(Op::IfNle, "ifnle", O::Branch);
    set(Op::IfNgt, "ifngt", O::Branch);
    set(Op::IfNge, "ifnge", O::Branch);
    set(Op::Jump, "jump", O::Branch);
    set(Op::IfTrue, "iftrue", O::Branch);
    set(Op::IfFalse, "iffalse", O::Branch);
    set(Op::IfEq, "ifeq", O::Branch);
    set(Op::IfNe, "ifne", O::Branch);
    set(Op::IfLt, "iflt", O::Branch);
    set(Op::IfLe, "ifle", O::Branch);
    set(Op::IfGt, "ifgt", O::Branch);
    set(Op::IfGe, "ifge", O::Branch);
    set(Op::IfStrictEq, "ifstricteq", O::Branch);
    set(Op::IfStrictNe, "ifstrictne", O::Branch);
    set(Op::LookupSwitch, "lookupswitch", O::Switch);
    set(Op::PushWith, "pushwith");
    set(Op::PopScope, "popscope");
    set(Op::NextName, "nextname");
    set(Op::HasNext, "hasnext");
    set(Op::PushNull, "pushnull");
    set(Op::PushUndefined, "pushundefined");
    set(Op::NextValue, "nextvalue");
    set(Op::PushByte, "pushbyte", O::SignedByte);
    set(Op::PushShort, "pushshort", O::Short);
    set(Op::PushTrue, "pushtrue");
    set(Op::PushFalse, "pushfalse");
    set(Op::PushNaN, "pushnan");
    set(Op::Pop, "pop");
    set(Op::Dup, "dup");
    set(Op::Swap, "swap");
    set(Op::PushString, "pushstring", O::String);
    set(Op::PushInt, "pushint", O::Int);
    set(Op::PushUInt, "pushuint", O::UInt);
    set(Op::PushDouble, "pushdouble", O::Double);
    set(Op::PushScope, "pushscope");
    set(Op::PushNamespace, "pushnamespace", O::Namespace);
    set(Op::HasNext2, "hasnext2", O::Register, O::Register);
    set(Op::Li8, "li8");
    set(Op::Li16, "li16");
    set(Op::Li32, "li32");
    set(Op::Lf32, "lf32");
    set(Op::Lf64, "lf64");
    set(Op::Si8, "si8");
    set(Op::Si16, "si16");
    set(Op::Si32, "si32");
    set(Op::Sf32, "sf32");
    set(Op::Sf64, "sf64");
    set(Op::NewFunction, "newfunction", O::Method);
    set(Op::Call, "call", O::ArgCount);
    set(Op::Construct, "construct", O::ArgCount);
    set(Op::CallMethod, "callmethod", O::Number, O::ArgCount);
    set(Op::CallStatic, "callstatic", O::Method, O::ArgCount);
    set(Op::CallSuper, "callsuper", O::Multiname, O::ArgCount);
    set(Op::CallProperty, "callproperty", O::Multiname, O::ArgCount);
    set(Op::ReturnVoid, "returnvoid");
    set(Op::ReturnValue, "returnvalue");
    set(Op::ConstructSuper, "constructsuper", O::ArgCount);
    set(Op::ConstructProp, "constructprop", O::Multiname, O::ArgCount);
    set(Op::CallPropLex, "callproplex", O::Multiname, O::ArgCount);
    set(Op::CallSuperVoid, "callsupervoid", O::Multiname, O::ArgCount);
    set(Op::CallPropVoid, "callpropvoid", O::Multiname, O::ArgCount);
    set(Op::Sxi1, "sxi1");
    set(Op::Sxi8, "sxi8");
    set(Op::Sxi16, "sxi16");
    set(Op::ApplyType, "applytype", O::ArgCount);
    set(Op::NewObject, "newobject", O::ArgCount);
    set(Op::NewArray, "newarray", O::ArgCount);
    set(Op::NewActivation, "newactivation");
    set(Op::NewClass, "newclass", O::Class);
    set(Op::GetDescendants, "getdescendants", O::Multiname);
    set(Op::NewCatch, "newcatch", O::Exception);
    set(Op::FindPropStrict, "findpropstrict", O::Multiname);
    set(Op::FindProperty, "findproperty", O::Multiname);
    set(Op::FindDef, "finddef", O::StaticMultiname);
    set(Op::GetLex, "getlex", O::StaticMultiname);
    set(Op::SetProperty, "setproperty", O::Multiname);
    set(Op::GetLocal, "getlocal", O::Register);
    set(Op::SetLocal, "setlocal", O::Register);
    set(Op::GetGlobalScope, "getglobalscope");
    set(Op::GetScopeObject, "getscopeobject", O::Byte);
    set(Op::GetProperty, "getproperty", O::Multiname);
    set(Op::GetOuterScope, "getouterscope", O::Number);
    set(Op::InitProperty, "initproperty", O::Multiname);
    set(Op::DeleteProperty, "deleteproperty", O::Multiname);
    set(Op::GetSlot, "getslot", O::Number);
    set(Op::SetSlot, "setslot", O::Number);
    set(Op::GetGlobalSlot, "getglobalslot", O::Number);
    set(Op::SetGlobalSlot, "setglobalslot", O::Number);
    set(Op::ConvertS, "convert_s");
    set(Op::EscXElem, "esc_xelem");
    set(Op::EscXAttr, "esc_xattr");
    set(Op::ConvertI, "convert_i");
    set(Op::ConvertU, "convert_u");
    set(Op::ConvertD, "convert_d");
    set(Op::ConvertB, "convert_b");
    set(Op::ConvertO, "convert_o");
    set(Op::CheckFilter, "checkfilter");
    set(Op::Coerce, "coerce", O::StaticMultiname);
    set(Op::CoerceB, "coerce_b");
    set(Op::CoerceA, "coerce_a");
    set(Op::CoerceI, "coerce_i");
    set(Op::CoerceD, "coerce_d");
    set(Op::CoerceS, "coerce_s");
    set(Op::AsType, "astype", O::StaticMultiname);
    set(Op::AsTypeLate, "astypelate");
    set(Op::CoerceU, "coerce_u");
    set(Op::CoerceO, "coerce_o");
    set(Op::Negate, "negate");
    set(Op::Increment, "increment");
    set(Op::IncLocal, "inclocal", O::Register);
    set(Op::Decrement, "decrement");
    set(Op::DecLocal, "declocal", O::Register);
    set(Op::TypeOf, "typeof");
    set(Op::Not, "not");
    set(Op::BitNot, "bitnot");
    set(Op::Add, "add");
    set(Op::Subtract, "subtract");
    set(Op::Multiply, "multiply");
    set(Op::Divide, "divide");
    set(Op::Modulo, "modulo");
    set(Op::LShift, "lshift");
    set(Op::RShift, "rshift");
    set(Op::URShift, "urshift");
    set(Op::BitAnd, "bitand");
    set(Op::BitOr, "bitor");
    set(Op::BitXor, "bitxor");
    set(Op::Equals, "equals");
    set(Op::StrictEquals, "strictequals");
    set(Op::LessThan, "lessthan");
    set(Op::LessEquals, "lessequals");
    set(Op::GreaterThan, "greaterthan");
    set(Op::GreaterEquals, "greaterequals");
    set(Op::InstanceOf, "instanceof");
    set(Op::IsType, "istype", O::StaticMultiname);
    set(Op::IsTypeLate, "istypelate");
    set(Op::In, "in");
    set(Op::IncrementI, "increment_i");
    set(Op::DecrementI, "decrement_i");
    set(Op::IncLocalI, "inclocal_i", O::Register);
    set(Op::DecLocalI, "declocal_i", O::Register);
    set(Op::NegateI, "negate_i");
    set(Op::AddI, "add_i");
    set(Op::SubtractI, "subtract_i");
    set(Op::MultiplyI, "multiply_i");
    set(Op::GetLocal0, "getlocal_0");
    set(Op::GetLocal1, "getlocal_1");
    set(Op::GetLocal2, "getlocal_2");
    set(Op::GetLocal3, "getlocal_3");
    set(Op::SetLocal0, "setlocal_0");
    set(Op::SetLocal1, "setlocal_1");
    set(Op::SetLocal2, "setlocal_2");
    set(Op::SetLocal3, "setlocal_3");
    set(Op::Debug, "debug", O::DebugRecord);
    set(Op::DebugLine, "debugline", O::Number);
    set(Op::DebugFile, "debugfile", O::String);
    set(Op::BkptLine, "bkptline", O::Number);
    set(Op::Timestamp, "timestamp");
    return t;
}

// Static storage keeps the entries alive for the whole run, so the pointers opInfo hands out stay
// valid and can be kept.
constexpr std::array<OpInfo, 256> kTable = makeTable();

}  // namespace

// Takes the raw byte instead of an Op, so a byte just read from code can be tested before it is
// treated as an opcode. Null means that the table has no row for it.
const OpInfo* opInfo(uint8_t opcode) {
    // The name is the only usable test: an opcode such as nop has a row whose operand kinds are
    // both None, just like an empty one.
    return kTable[opcode].name ? &kTable[opcode] : nullptr;
}

// True when control cannot fall through to the following instruction. Conditional branches are
// left out because they can: after iftrue both the target and the next instruction are reachable,
// after jump only the target is.
bool endsFlow(Op op) {
    switch (op) {
        // Execution resumes, if at all, at an exception handler, and verifyDepths starts those
        // paths separately.
        case Op::Throw:
        case Op::Jump:
        // Its successors all come from its switch table, so the instruction after it is reached
        // only if some path leads there.
        case Op::LookupSwitch:
        case Op::ReturnVoid:
        case Op::ReturnValue:
            return true;
        // An opcode added to the enum counts as falling through until it is listed above. If it
        // really ended the flow, the verifier would go on into whatever follows it, and past the
        // end when it is the last instruction.
        default:
            return false;
    }
}

}  // namespace swf::avm2
