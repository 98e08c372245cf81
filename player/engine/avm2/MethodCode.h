#pragma once
// A method body decoded once for the interpreter: only the instructions reachable from the entry
// and from the exception handlers, in code order, with operands read and range-checked, branch
// targets and handler ranges as instruction indices. Building one verifies the body (the
// structural code checks of the format's checklist) and throws VerifyError on the first fault.
#include <array>
#include <cstdint>
#include <vector>

#include "avm2/AbcFile.h"
#include "avm2/Opcodes.h"

namespace swf::avm2 {

struct Binding;

// Which parts of an instruction's multiname operand it pops from the stack at run time.
enum class RuntimeName : uint8_t { None, NameOnly, WithNamespace };

struct Instruction {
    Op op = Op::Nop;
    RuntimeName runtimeName = RuntimeName::None;  // for the instructions with a multiname
    // By opcode: the register, pool index, argument count, method or class index; a branch's
    // target instruction; lookupswitch's table index; pushbyte/pushshort's value, pushint's
    // and pushuint's value (as its bits). getlocal_N and setlocal_N carry N here too.
    uint32_t a = 0;
    // The second operand: argument count of the calls with two operands, hasnext2's index
    // register.
    uint32_t b = 0;
    uint32_t offset = 0;  // in the method's code, for messages
    // getlex, findproperty and findpropstrict with a name from the pool: 1 + their entry in
    // MethodCode::scopeLookups (0: none).
    uint32_t lookup = 0;
    // The property instructions remember the trait binding their name found last, and the
    // trait tables it was found in (see Machine::bindingKey).
    mutable uint64_t cacheKey = 0;
    mutable const Binding* cacheBinding = nullptr;
};

struct Handler {
    uint32_t from = 0;  // first covered instruction
    uint32_t to = 0;    // first instruction no longer covered
    uint32_t target = 0;
    uint32_t type = 0;     // multiname, 0 = everything
    uint32_t varName = 0;  // multiname, 0 = none
};

// What a search of the scope chain for a name from the pool found last. The search asks each
// entry, innermost first, for a trait of that name, which reads only the entry's trait tables;
// while the entries up to the one found have the same tables (Machine::bindingKey) and none is a
// `with` entry, the same position holds the name with the same binding. `found` is kNone when
// no entry held it: then `keys` cover the whole chain of `chainSize` entries.
struct ScopeLookup {
    static constexpr uint32_t kEntries = 8;
    static constexpr uint32_t kNone = UINT32_MAX;
    bool known = false;
    uint32_t found = kNone;
    uint32_t chainSize = 0;
    std::array<uint64_t, kEntries> keys{};
    const Binding* binding = nullptr;
};

struct MethodCode {
    std::vector<Instruction> instructions;
    mutable std::vector<ScopeLookup> scopeLookups;
    // lookupswitch tables: the default target first, then case 0 .. case_count.
    std::vector<std::vector<uint32_t>> switchTables;
    std::vector<Handler> handlers;
    uint32_t maxStack = 0;
    uint32_t localCount = 0;
    uint32_t scopeCapacity = 0;  // max_scope_depth - init_scope_depth
};

// Whether the method will run under a saved scope chain (any function, class or script code
// does once it has one); without it, name lookups on an empty local scope cannot be compiled.
enum class OuterScope { Present, Absent };

// Decodes and verifies the body of method `method` of `abc`.
MethodCode buildMethodCode(const AbcFile& abc, uint32_t method,
                           OuterScope outer = OuterScope::Present);

}  // namespace swf::avm2
