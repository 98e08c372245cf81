// Method bodies decoded into instructions and verified: branch targets as indices, dead code
// left alone, and one body per code check of the format's checklist.
#include <gtest/gtest.h>

#include <functional>

#include "AbcWriter.h"
#include "avm2/AbcParser.h"
#include "avm2/MethodCode.h"
#include "avm2/VerifyError.h"
#include "avm2_abc_support.h"
#include "model/Movie.h"

namespace {

using builder::AbcBody;
using builder::AbcCode;
using builder::AbcWriter;
using swf::avm2::Op;
using swf::avm2::OuterScope;

// The limits a test method declares. The defaults leave room for short snippets, so a case sets
// only the limit it wants to exceed; with four locals, registers 0 to 3 are valid.
struct MethodSpec {
    uint8_t flags = 0;
    uint32_t params = 0;
    uint32_t maxStack = 4;
    uint32_t localCount = 4;
    uint32_t maxScope = 2;
};

// Decodes a method with `code` (made with the block's writer, for pool entries) and the given
// exceptions, in a block that is otherwise the smallest valid one.
swf::avm2::MethodCode build(const std::function<AbcCode(AbcWriter&)>& code, MethodSpec spec = {},
                            std::vector<builder::AbcException> exceptions = {},
                            OuterScope outer = OuterScope::Present) {
    // Filled in by the callback, which runs before smallestAbc returns, so the index is known by
    // the time the method is decoded below.
    uint32_t method = 0;
    const auto bytes = avm2test::smallestAbc([&](AbcWriter& w) {
        method =
            w.method({.paramTypes = std::vector<uint32_t>(spec.params, 0), .flags = spec.flags});
        // The method starts at scope depth 1, so the declared maximum is 1 + maxScope and maxScope
        // counts just the scopes the code itself may push. The code is made with this same writer,
        // so that the pool indices it uses belong to the block being parsed.
        w.body({.method = method,
                .maxStack = spec.maxStack,
                .localCount = spec.localCount,
                .initScopeDepth = 1,
                .maxScopeDepth = 1 + spec.maxScope,
                .code = code(w),
                .exceptions = std::move(exceptions)});
    });
    const auto abc = swf::avm2::parseAbc(bytes);
    return swf::avm2::buildMethodCode(abc, method, outer);
}

// A target is stored as an index into the instruction list, not as a byte offset. L1 lies at byte
// 8, after instructions of 1, 4, 2 and 1 bytes, and must come out as index 4.
TEST(Avm2Code, BranchesBecomeInstructionIndices) {
    const auto code = build([](AbcWriter&) {
        AbcCode c;
        c.op(0x26).branch(0x11, 1);      // 0 pushtrue, 1 iftrue L1
        c.op(0x24).u8(0xFB).op(0x29);    // 2 pushbyte -5, 3 pop
        c.bind(1).op(0x25).u30(0xFFFF);  // 4 L1: pushshort -1
        c.op(0x29).op(0x47);             // 5 pop, 6 returnvoid
        return c;
    });
    ASSERT_EQ(code.instructions.size(), 7u);
    EXPECT_EQ(code.instructions[1].op, Op::IfTrue);
    EXPECT_EQ(code.instructions[1].a, 4u);
    // Operands are sign extended when decoded: the byte 0xFB is 251 - 256 = -5, and the 0xFFFF of
    // pushshort is read as a 16-bit value, giving -1.
    EXPECT_EQ(static_cast<int32_t>(code.instructions[2].a), -5);
    EXPECT_EQ(static_cast<int32_t>(code.instructions[4].a), -1);
}

TEST(Avm2Code, LookupSwitchTargetsAreRelativeToItsOwnStart) {
    const auto code = build([](AbcWriter&) {
        AbcCode c;
        c.op(0x24).u8(1);           // 0 pushbyte 1
        c.lookupSwitch(9, {7, 8});  // 1 lookupswitch
        c.bind(7).op(0x47);         // 2
        c.bind(8).op(0x47);         // 3
        c.bind(9).op(0x47);         // 4
        return c;
    });
    ASSERT_EQ(code.switchTables.size(), 1u);
    // The default target comes first in the table and the cases follow in order: label 9 is
    // instruction 4, labels 7 and 8 are instructions 2 and 3.
    EXPECT_EQ(code.switchTables[0], (std::vector<uint32_t>{4, 2, 3}));
}

// Decoding follows the paths that can run, and none leads past the returnvoid. The two faults
// behind it would each be an error in live code, yet here they must neither throw nor add
// instructions.
TEST(Avm2Code, DeadCodeIsNeitherDecodedNorJudged) {
    const auto code = build([](AbcWriter&) {
        AbcCode c;
        c.op(0x47);                  // returnvoid
        c.branch(0x10, 1).op(0xFF);  // dead: a jump past the end and an illegal opcode
        c.bind(1);
        return c;
    });
    EXPECT_EQ(code.instructions.size(), 1u);
}

// Exception entries are written in byte offsets. Each instruction here is one byte long, so
// offsets and indices have the same numbers. The end is exclusive: 4 is the instruction after the
// throw, which is also where the handler starts.
TEST(Avm2Code, HandlerRangesBecomeInstructionIndices) {
    const auto code = build(
        [](AbcWriter&) {
            AbcCode c;
            c.op(0xD0).op(0x30);  // 0, 1 (offsets 0, 1)
            c.op(0x26).op(0x03);  // 2 pushtrue, 3 throw (offsets 2, 3)
            c.op(0x29).op(0x47);  // 4 handler: pop, 5 returnvoid (offsets 4, 5)
            return c;
        },
        {}, {{.from = 2, .to = 4, .target = 4}});
    ASSERT_EQ(code.handlers.size(), 1u);
    EXPECT_EQ(code.handlers[0].from, 2u);
    EXPECT_EQ(code.handlers[0].to, 4u);
    EXPECT_EQ(code.handlers[0].target, 4u);
}

// One row of the checklist: a snippet that breaks one rule and the error number it must raise. The
// trailing members have defaults, so a row names a spec, handlers or an outer scope only when its
// rule depends on them.
struct CodeFault {
    const char* what;
    int error;
    std::function<AbcCode(AbcWriter&)> code;
    MethodSpec spec{};
    std::vector<builder::AbcException> exceptions{};
    OuterScope outer = OuterScope::Present;
};

// GoogleTest finds this overload by the argument's type and shows the row's name in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const CodeFault& f, std::ostream* os) {
    *os << f.what;
}

class Avm2CodeFault : public testing::TestWithParam<CodeFault> {};

TEST_P(Avm2CodeFault, ThrowsItsVerifyError) {
    const auto& f = GetParam();
    try {
        build(f.code, f.spec, f.exceptions, f.outer);
        // Reached only when nothing was thrown. FAIL records the failure and returns, so the
        // handler below does not see it; an exception of another type passes the handler and fails
        // the test as well.
        FAIL() << "verified: " << f.what;
    } catch (const swf::avm2::VerifyError& e) {
        EXPECT_EQ(e.id(), f.error) << e.what();
    }
}

// Writes the bytes as bare opcodes with no operands. That suits snippets made of one-byte
// instructions, and also the row that ends right where an operand should be.
AbcCode ops(std::initializer_list<uint8_t> bytes) {
    AbcCode c;
    for (uint8_t b : bytes) c.op(b);
    return c;
}

const CodeFault kCodeFaults[] = {
    {"an unassigned opcode", 1011,
     [](AbcWriter&) {
         return ops({0x0A, 0x47});
     }},
    {"an operand past the end", 1012, [](AbcWriter&) { return ops({0x24}); }},
    {"a branch into the middle of an instruction", 1021,
     // pushbyte 0x47 hides a returnvoid at offset 1; the jump lands on it.
     [](AbcWriter&) { return AbcCode().op(0x24).u8(0x47).op(0x29).op(0x10).s24(-6); }},
    {"a branch past the code", 1021,
     [](AbcWriter&) { return AbcCode().op(0x10).s24(10).op(0x47); }},
    {"a lookupswitch case past the code", 1021,
     [](AbcWriter&) { return AbcCode().op(0x24).u8(0).op(0x1B).s24(5).u30(0).s24(90).op(0x47); }},
    {"falling off the end", 1020, [](AbcWriter&) { return ops({0x02}); }},
    {"pushing past max_stack",
     1023,
     [](AbcWriter&) {
         // The second pushnull would bring the depth to 2 with room for 1. The pops that follow
         // balance the stack, so the limit is the one thing wrong.
         return ops({0x20, 0x20, 0x29, 0x29, 0x47});
     },
     {.maxStack = 1}},
    {"popping an empty stack", 1024,
     [](AbcWriter&) {
         return ops({0x29, 0x47});
     }},
    {"a call popping more than the stack holds", 1024,
     [](AbcWriter&) { return AbcCode().op(0x20).op(0x41).u30(3).op(0x47); }},
    {"runtime name parts counted", 1024,
     [](AbcWriter& w) {
         // The name part of this multiname is taken from the stack, so getproperty pops two
         // values, the name and the object, while getlocal_0 has pushed only one.
         const uint32_t mn = w.multinameL(w.nsSet({w.publicNs()}));
         return AbcCode().op(0xD0).op(0x66).u30(mn).op(0x29).op(0x47);
     }},
    {"paths meeting with different stack depths", 1030,
     [](AbcWriter&) {
         AbcCode c;
         // The jump reaches L1 with an empty stack, while falling through pushes a null first and
         // arrives with depth 1.
         c.op(0x26).branch(0x11, 1).op(0x20).bind(1).op(0x47);
         return c;
     }},
    {"pushing past the scope capacity",
     1017,
     [](AbcWriter&) {
         // The method may push one scope of its own; the second pushscope goes over that.
         return ops({0xD0, 0x30, 0xD0, 0x30, 0x47});
     },
     {.maxScope = 1}},
    {"popscope on an empty scope stack", 1018,
     [](AbcWriter&) {
         return ops({0x1D, 0x47});
     }},
    {"paths meeting with different scope depths", 1031,
     [](AbcWriter&) {
         AbcCode c;
         // The value stacks agree at L1, since pushscope consumes what getlocal_0 pushed. Only the
         // scope depth differs: 0 by the jump, 1 by falling through.
         c.op(0x26).branch(0x11, 1).op(0xD0).op(0x30).bind(1).op(0x47);
         return c;
     }},
    {"getscopeobject beyond the local scope", 1019,
     [](AbcWriter&) { return AbcCode().op(0xD0).op(0x30).op(0x65).u8(1).op(0x29).op(0x47); }},
    {"a register past local_count", 1025,
     [](AbcWriter&) { return AbcCode().op(0x62).u30(4).op(0x29).op(0x47); }},
    {"getlocal_3 with three registers",
     1025,
     [](AbcWriter&) {
         // The register is part of the opcode here, not an operand, and still has to be checked:
         // with three locals the last valid register is 2.
         return ops({0xD3, 0x29, 0x47});
     },
     {.localCount = 3}},
    {"hasnext2 on one register", 1124,
     [](AbcWriter&) { return AbcCode().op(0x32).u30(1).u30(1).op(0x29).op(0x47); }},
    {"newactivation without its flag", 1113,
     [](AbcWriter&) {
         // The spec keeps its default flags of 0, so the method never declared that it needs an
         // activation object.
         return ops({0x57, 0x29, 0x47});
     }},
    {"dxns without its flag", 1015,
     [](AbcWriter& w) { return AbcCode().op(0x06).u30(w.string("urn:x")).op(0x47); }},
    {"findproperty with no scope at all",
     1013,
     [](AbcWriter& w) { return AbcCode().op(0x5E).u30(w.publicName("x")).op(0x29).op(0x47); },
     {},
     {},
     OuterScope::Absent},
    {"getglobalslot with no scope at all",
     1114,
     [](AbcWriter&) { return AbcCode().op(0x6E).u30(1).op(0x29).op(0x47); },
     {},
     {},
     OuterScope::Absent},
    {"getlex on a runtime name", 1078,
     [](AbcWriter& w) {
         // getlex takes no operands from the stack, so a name completed at run time has nowhere to
         // come from. The same kind of name is legal for getproperty above, where it only changes
         // the pop count.
         const uint32_t mn = w.multinameL(w.nsSet({w.publicNs()}));
         return AbcCode().op(0x60).u30(mn).op(0x29).op(0x47);
     }},
    {"coerce to a runtime name", 1078,
     [](AbcWriter& w) {
         // This kind takes both namespace and name at run time, so the pool entry is the kind byte
         // alone.
         return AbcCode().op(0x20).op(0x80).u30(w.rawMultiname({0x11})).op(0x29).op(0x47);
     }},
    {"pushstring of string 0", 1032,
     [](AbcWriter&) { return AbcCode().op(0x2C).u30(0).op(0x29).op(0x47); }},
    {"pushint past the pool", 1032,
     [](AbcWriter&) { return AbcCode().op(0x2D).u30(5).op(0x29).op(0x47); }},
    {"getproperty of multiname 0", 1032,
     [](AbcWriter&) { return AbcCode().op(0xD0).op(0x66).u30(0).op(0x29).op(0x47); }},
    {"newfunction of a method past the table", 1027,
     [](AbcWriter&) { return AbcCode().op(0x40).u30(77).op(0x29).op(0x47); }},
    {"newclass of a class past the table", 1060,
     [](AbcWriter&) { return AbcCode().op(0x20).op(0x58).u30(0).op(0x29).op(0x47); }},
    {"a handler starting inside an instruction",
     1054,
     [](AbcWriter&) { return AbcCode().op(0x24).u8(1).op(0x29).op(0x47); },
     {},
     {{.from = 1, .to = 3, .target = 3}}},
    {"a handler target inside an instruction",
     1021,
     [](AbcWriter&) { return AbcCode().op(0x24).u8(1).op(0x29).op(0x47); },
     {},
     {{.from = 0, .to = 3, .target = 1}}},
    {"a handler popping the scope the throwing code pushed",
     1018,
     [](AbcWriter&) {
         AbcCode c;
         // The handler does not inherit the scope stack of the throwing code: it starts with no
         // local scopes and with the exception as the one value on the stack. The pop is therefore
         // fine and the popscope is what fails.
         c.op(0xD0).op(0x30).op(0x26).op(0x03);  // pushes a scope, throws
         return c.op(0x29).op(0x1D).op(0x47);    // handler at 4: pop, popscope, returnvoid
     },
     {},
     {{.from = 0, .to = 4, .target = 4}}},
};

INSTANTIATE_TEST_SUITE_P(Avm2Checklist, Avm2CodeFault, testing::ValuesIn(kCodeFaults));

// The counterpart of the fault table: real compiler output must pass, so a check that is too
// strict shows up here.
TEST(Avm2Code, EveryHaxeMethodVerifies) {
    for (const char* program : {"basics", "classes"}) {
        SCOPED_TRACE(program);
        const auto bytes = avm2test::compileHaxeProgram(program);
        // An empty result means the compiler failed to run or to build the program; stopping here
        // keeps that apart from a verifier failure.
        ASSERT_FALSE(bytes.empty());
        const auto movie = swf::Movie::read(swf::MovieFile::parse(std::vector<uint8_t>(bytes)));
        // Only the first code block of the first frame is examined; at() throws if either is
        // absent, which fails the test.
        const auto abc = swf::avm2::parseAbc(movie->root().frames.at(0).abcBlocks.at(0).bytes);
        size_t verified = 0;
        for (uint32_t m = 0; m < abc.methods.size(); ++m) {
            // Methods may be declared without a body, and those have nothing to decode.
            if (!abc.methods[m].body) continue;
            EXPECT_NO_THROW(swf::avm2::buildMethodCode(abc, m)) << "method " << m;
            ++verified;
        }
        // Guards against a loop that passes by skipping: each body in the block must have been
        // reached through some method.
        EXPECT_EQ(verified, abc.bodies.size());
    }
}

}  // namespace
