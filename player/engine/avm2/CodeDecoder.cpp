// Decodes a method body's reachable instructions (from offset 0 and from each handler target,
// following every branch) and checks their operands; dead code is neither decoded nor judged,
// since compilers leave jumps to code_length behind returns. The depth checks follow in
// StackVerifier.cpp.
#include <algorithm>
#include <map>
#include <string>

#include "avm2/AbcInput.h"
#include "avm2/MethodCode.h"
#include "avm2/StackVerifier.h"
#include "avm2/VerifyError.h"

namespace swf::avm2 {
namespace {

// Turns one method body into a MethodCode that is indexed by instruction instead of by byte.
// build() works through a list of pending offsets and stores a Decoded for each reachable one in
// decoded_. decodeAt reads the opcode and gets its operands through operand(), which collects
// branch destinations as byte offsets. assemble() then numbers the records in offset order and
// rewrites those destinations as instruction indices, which is possible only once everything
// reachable is known. verifyDepths runs last, on the assembled code.
struct Decoded {
    Instruction instruction;
    uint32_t length = 0;
    std::vector<uint32_t> targets;  // byte offsets: a branch's one, lookupswitch's default + cases
};

class Decoder {
public:
    // method must be a valid index, since the initialiser list uses it unchecked. An interface's
    // method has no body and stops here.
    Decoder(const AbcFile& abc, uint32_t method)
        : abc_(abc), methodIndex_(method), method_(abc.methods[method]) {
        if (!method_.body)
            throw VerifyError(1107, "The ABC data is corrupt: method " + std::to_string(method) +
                                        " has no body.");
        body_ = &abc.bodies[*method_.body];
    }

    MethodCode build(OuterScope outer) {
        // Offset 0 and the handler targets lie inside the code because the parser refused empty
        // bodies and targets past the end.
        std::vector<uint32_t> pending{0};
        for (const auto& e : body_->exceptions) pending.push_back(e.target);
        while (!pending.empty()) {
            const uint32_t at = pending.back();
            pending.pop_back();
            // Ends loops: a backward branch leads to an offset already in the map. It also drops
            // offsets queued more than once.
            if (decoded_.contains(at)) continue;
            Decoded d = decodeAt(at);
            for (uint32_t t : d.targets) pending.push_back(t);
            // A conditional branch queues both its target and the instruction after it. At offset
            // 5 with length 4 that is 9, which must still be inside the code.
            if (!endsFlow(d.instruction.op)) {
                const uint32_t next = at + d.length;
                if (next >= body_->code.size())
                    throw VerifyError(1020, "Code cannot fall off the end of a method.");
                pending.push_back(next);
            }
            decoded_.emplace(at, std::move(d));
        }
        MethodCode code = assemble();
        verifyDepths(abc_, method_, code, outer);
        return code;
    }

private:
    [[noreturn]] void fail(int id, const std::string& what) const {
        throw VerifyError(id, what + " (method " + std::to_string(methodIndex_) + ")");
    }

    static void checkPool(uint32_t index, size_t size) {
        if (index == 0 || index >= size)
            throw VerifyError(1032, "Cpool index " + std::to_string(index) + " is out of range " +
                                        std::to_string(size) + ".");
    }

    uint32_t branchTarget(uint32_t base, int32_t offset) const {
        // Widened to 64 bits so that a negative result cannot wrap: base 4 with offset -6 gives -2
        // and is refused. This proves only that the target is inside the code; assemble finds
        // targets in the middle of an instruction.
        const int64_t target = static_cast<int64_t>(base) + offset;
        if (target < 0 || target >= static_cast<int64_t>(body_->code.size()))
            fail(1021, "At least one branch target was not on a valid instruction in the method.");
        return static_cast<uint32_t>(target);
    }

    // Reads one operand and returns what the instruction keeps, such as an index for String or the
    // value itself for Int. Branch destinations go to d.targets instead, and the 0 returned for
    // them is replaced in assemble. start is the offset of the opcode.
    uint32_t operand(AbcInput& in, Operand kind, Decoded& d, uint32_t start) {
        const auto& pool = abc_.pool;
        switch (kind) {
            case Operand::None:
                return 0;
            case Operand::Byte:
                return in.u8();
            case Operand::SignedByte:
                // Sign-extended to 32 bits and kept as bits: 0xFF becomes -1, stored as
                // 0xFFFFFFFF.
                return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(in.u8())));
            case Operand::Short:
                // The low 16 bits are taken as signed, whatever the higher ones hold: 0xFFFE
                // becomes -2.
                return static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<int16_t>(in.u32() & 0xFFFF)));
            case Operand::Number:
            case Operand::ArgCount:
                return in.u30();
            case Operand::Register: {
                const uint32_t r = in.u30();
                if (r >= body_->localCount)
                    fail(1025, "An invalid register " + std::to_string(r) + " was accessed.");
                return r;
            }
            case Operand::String: {
                const uint32_t i = in.u30();
                checkPool(i, pool.strings.size());
                return i;
            }
            case Operand::Int: {
                const uint32_t i = in.u30();
                checkPool(i, pool.ints.size());
                // The value replaces the index, which saves a pool lookup later. A double does not
                // fit in 32 bits, so that case keeps its index.
                return static_cast<uint32_t>(pool.ints[i]);
            }
            case Operand::UInt: {
                const uint32_t i = in.u30();
                checkPool(i, pool.uints.size());
                return pool.uints[i];
            }
            case Operand::Double: {
                const uint32_t i = in.u30();
                checkPool(i, pool.doubles.size());
                return i;
            }
            case Operand::Namespace: {
                const uint32_t i = in.u30();
                checkPool(i, pool.namespaces.size());
                return i;
            }
            case Operand::Multiname:
            case Operand::StaticMultiname: {
                const uint32_t i = in.u30();
                checkPool(i, pool.multinames.size());
                if (kind == Operand::StaticMultiname && pool.multinames[i].isRuntime())
                    fail(1078,
                         "Illegal opcode/multiname combination: " +
                             std::string(opInfo(static_cast<uint8_t>(d.instruction.op))->name) +
                             " with multiname " + std::to_string(i) + ".");
                return i;
            }
            case Operand::Method: {
                const uint32_t i = in.u30();
                if (i >= abc_.methods.size())
                    fail(1027, "Method_info " + std::to_string(i) + " exceeds method_count=" +
                                   std::to_string(abc_.methods.size()) + ".");
                return i;
            }
            case Operand::Class: {
                const uint32_t i = in.u30();
                if (i >= abc_.instances.size())
                    fail(1060, "ClassInfo " + std::to_string(i) + " exceeds class_count=" +
                                   std::to_string(abc_.instances.size()) + ".");
                return i;
            }
            case Operand::Exception: {
                const uint32_t i = in.u30();
                if (i >= body_->exceptions.size())
                    fail(1107, "The ABC data is corrupt: exception " + std::to_string(i) +
                                   " is not in the method's table.");
                return i;
            }
            case Operand::Branch:
                // The offset counts from the end of the branch: one opcode byte and three offset
                // bytes after start. For a branch at 10, an operand of 2 leads to 16 and -4 leads
                // back to 10.
                d.targets.push_back(branchTarget(start + 4, in.s24()));
                return 0;
            case Operand::Switch: {
                // Unlike a branch, the switch counts from its own opcode. The default comes first
                // and so becomes entry 0 of the table.
                d.targets.push_back(branchTarget(start, in.s24()));
                const uint32_t cases = in.u30();
                // The stored count is one less than the number of cases: 2 means 3 cases, or 9
                // bytes. Testing this before the loop keeps a huge count from growing targets.
                if (static_cast<uint64_t>(cases + 1) * 3 > in.remaining())
                    fail(1012, "The last instruction exceeded code size.");
                for (uint32_t c = 0; c <= cases; ++c)
                    d.targets.push_back(branchTarget(start, in.s24()));
                return 0;
            }
            case Operand::DebugRecord: {
                // The fields other than the name are read only to move past them, so that the
                // instruction's length comes out right.
                in.u8();
                const uint32_t name = in.u30();
                // Name 0 is allowed here, unlike in the String operand. checkPool would refuse it,
                // so it is called only for an index past the end, where it throws.
                if (name >= pool.strings.size()) checkPool(name, pool.strings.size());
                in.u8();
                in.u30();
                return name;
            }
        }
        return 0;
    }

    Decoded decodeAt(uint32_t at) {
        const std::span<const uint8_t> code(body_->code);
        const uint8_t byte = code[at];
        const OpInfo* info = opInfo(byte);
        if (!info)
            fail(1011, "Method contained illegal opcode " + std::to_string(byte) + " at offset " +
                           std::to_string(at) + ".");
        Decoded d;
        d.instruction.op = static_cast<Op>(byte);
        d.instruction.offset = at;
        // Starts after the opcode, so position() counts operand bytes alone. An opcode in the last
        // byte gives an empty span.
        AbcInput in(code.subspan(at + 1));
        try {
            // Both operands come from one stream, so the first must be read before the second.
            d.instruction.a = operand(in, info->first, d, at);
            d.instruction.b = operand(in, info->second, d, at);
        } catch (const VerifyError& e) {
            if (e.id() != 1107) throw;
            fail(1012, "The last instruction exceeded code size.");
        }
        d.length = 1 + static_cast<uint32_t>(in.position());
        if (info->first == Operand::Multiname) {
            const auto& mn = abc_.pool.multinames[d.instruction.a];
            // The namespace is tested first, so a name that takes both parts from the stack counts
            // as WithNamespace.
            d.instruction.runtimeName = mn.runtimeNamespaceItems() ? RuntimeName::WithNamespace
                                        : mn.runtimeNameItems()    ? RuntimeName::NameOnly
                                                                   : RuntimeName::None;
        }
        checkFlags(d.instruction);
        return d;
    }

    // Also fills in a for the short register forms, hence the non-const reference.
    void checkFlags(Instruction& i) const {
        switch (i.op) {
            case Op::HasNext2:
                if (i.a == i.b)
                    fail(1124, "OP_hasnext2 requires object and index to be distinct registers.");
                break;
            case Op::Dxns:
            case Op::DxnsLate:
                if (!(method_.flags & method_flags::SetDxns))
                    fail(1015, "Method cannot set default xml namespace.");
                break;
            case Op::NewActivation:
                if (!(method_.flags & method_flags::NeedActivation))
                    fail(1113, "OP_newactivation used in method without NEED_ACTIVATION flag.");
                break;
            case Op::GetLocal0:
            case Op::GetLocal1:
            case Op::GetLocal2:
            case Op::GetLocal3:
            case Op::SetLocal0:
            case Op::SetLocal1:
            case Op::SetLocal2:
            case Op::SetLocal3: {
                // The register is part of the opcode. The four gets and four sets are consecutive,
                // so the low two bits of the distance from GetLocal0 give it: SetLocal2 is 6 away,
                // and 6 & 3 is 2.
                i.a = (static_cast<uint8_t>(i.op) - static_cast<uint8_t>(Op::GetLocal0)) & 3;
                if (i.a >= body_->localCount)
                    fail(1025, "An invalid register " + std::to_string(i.a) + " was accessed.");
                break;
            }
            default:
                break;
        }
    }

    // Orders the decoded instructions, rejects any that overlap (a target inside another
    // instruction) and turns byte offsets into instruction indices.
    MethodCode assemble() const {
        MethodCode code;
        code.maxStack = body_->maxStack;
        code.localCount = body_->localCount;
        // The room for this method's own scopes: a maximum of 5 with an initial depth of 3 leaves
        // 2.
        code.scopeCapacity = body_->maxScopeDepth - body_->initScopeDepth;
        std::map<uint32_t, uint32_t> indexOf;
        uint32_t end = 0;
        // The map runs in offset order, so comparing with the previous end is enough to find an
        // overlap: after an instruction at 4 of length 3, a start at 5 is refused and 7 is
        // accepted. Dead code gets no index.
        for (const auto& [at, d] : decoded_) {
            if (at < end)
                fail(1021,
                     "At least one branch target was not on a valid instruction in the method.");
            end = at + d.length;
            indexOf.emplace(at, static_cast<uint32_t>(indexOf.size()));
        }
        // A second pass, since a forward branch needs the index of an instruction that comes
        // later.
        for (const auto& [at, d] : decoded_) {
            Instruction i = d.instruction;
            if (i.op == Op::LookupSwitch) {
                std::vector<uint32_t> table;
                for (uint32_t t : d.targets) table.push_back(indexOf.at(t));
                i.a = static_cast<uint32_t>(code.switchTables.size());
                code.switchTables.push_back(std::move(table));
            } else if (!d.targets.empty()) {
                i.a = indexOf.at(d.targets[0]);
            } else if ((i.op == Op::GetLex || i.op == Op::FindProperty ||
                        i.op == Op::FindPropStrict) &&
                       !abc_.pool.multinames[i.a].isRuntime()) {
                // A runtime name may differ at each execution, so it gets no entry. The number
                // stored counts from 1, unlike the switch table index above.
                code.scopeLookups.emplace_back();
                i.lookup = static_cast<uint32_t>(code.scopeLookups.size());
            }
            code.instructions.push_back(i);
        }
        // A range edge inside a decoded instruction cannot be a boundary.
        const auto edge = [&](uint32_t offset) {
            // prev is the last instruction starting at or before offset. For one at 4 of length 3,
            // edges 4 and 7 are accepted while 5 and 6 are refused.
            auto it = decoded_.upper_bound(offset);
            if (it != decoded_.begin()) {
                auto prev = std::prev(it);
                if (prev->first < offset && offset < prev->first + prev->second.length)
                    fail(1054, "Illegal range or target offsets in exception handler.");
            }
            // The number of decoded instructions before offset is the index of the first one at or
            // after it. An edge in dead code thus moves up to the next reachable instruction, and
            // an edge at the code's end gives the instruction count.
            return static_cast<uint32_t>(
                std::distance(decoded_.begin(), decoded_.lower_bound(offset)));
        };
        for (const auto& e : body_->exceptions)
            code.handlers.push_back(
                {edge(e.from), edge(e.to), indexOf.at(e.target), e.type, e.varName});
        return code;
    }

    const AbcFile& abc_;
    uint32_t methodIndex_;
    const MethodInfo& method_;
    const MethodBody* body_ = nullptr;
    // Ordered by offset, which assemble needs for numbering, the overlap test and range edges.
    std::map<uint32_t, Decoded> decoded_;
};

}  // namespace

// outer is handed on to verifyDepths; decoding itself does not depend on it.
MethodCode buildMethodCode(const AbcFile& abc, uint32_t method, OuterScope outer) {
    return Decoder(abc, method).build(outer);
}

}  // namespace swf::avm2
