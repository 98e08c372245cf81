// Hand-made ABC for instructions haxe never emits, run by the interpreter: each case leaves one
// value on the stack, which the script traces.
#include <gtest/gtest.h>

#include <functional>

#include "AbcWriter.h"
#include "avm2/Machine.h"

namespace {

using builder::AbcCode;
using builder::AbcWriter;

// One row of the table below. `value` adds its instructions to a body that runTracing has already
// begun, and `traced` is the text that must come out. Both flags default to false, so a row names
// them only when its method needs them.
struct OpcodeCase {
    const char* what;
    std::function<void(AbcWriter&, AbcCode&)> value;  // pushes exactly one value
    const char* traced;
    bool activation = false;  // the method has NEED_ACTIVATION and one slot trait
    bool setsDxns = false;    // the method has SET_DXNS
};

// gtest finds this overload by argument-dependent lookup and prints the row's label for the
// parameter, instead of dumping the bytes of the struct.
void PrintTo(const OpcodeCase& c, std::ostream* os) {
    *os << c.what;
}

// Runs a script whose initializer traces the value `emit` pushes; returns what was traced.
std::string runTracing(const std::function<void(AbcWriter&, AbcCode&)>& emit,
                       bool activation = false, bool setsDxns = false) {
    // One writer serves both the surrounding code and `emit`, so the pool indices that `emit`
    // writes into its instructions belong to the same block that is loaded below.
    AbcWriter w;
    const uint32_t trace = w.publicName("trace");
    AbcCode c;
    c.op(0xD0).op(0x30);  // getlocal_0, pushscope
    // findpropstrict leaves the object that owns trace on the stack before `emit` runs, and the
    // emitted value lands above it as the argument. `emit` must therefore add one value net and
    // leave what lies beneath it alone.
    c.op(0x5D).u30(trace);
    emit(w, c);
    // callpropvoid with one argument takes the value and the object under it and pushes nothing,
    // so returnvoid finds the stack empty.
    c.op(0x4F).u30(trace).u30(1).op(0x47);
    // 0x02 is NEED_ACTIVATION and 0x40 is SET_DXNS. Without the first, the verifier refuses
    // newactivation with error 1113, as the test after the table shows.
    const uint32_t init =
        w.method({.flags = static_cast<uint8_t>((activation ? 0x02 : 0) | (setsDxns ? 0x40 : 0))});
    // These limits bound what a row may do. The stack of eight includes the object found for
    // trace, registers 1 and 2 are free beside `this` in register 0, and one more scope fits above
    // the global.
    builder::AbcBody body{.method = init,
                          .maxStack = 8,
                          .localCount = 3,
                          .initScopeDepth = 0,
                          .maxScopeDepth = 2,
                          .code = c};
    // Slot id 1 is what the rows name in getslot and setslot, while the name v lets getlex find
    // the same slot through the scope chain.
    if (activation) body.traits.push_back({.name = w.publicName("v"), .kind = 0, .slotId = 1});
    w.body(std::move(body));
    w.script(init);
    swf::avm2::Machine m;
    std::string traced;
    m.traceSink = [&](const std::string& line) { traced += line; };
    // With lazy off, the script initializer runs inside load, so `traced` is complete when load
    // returns.
    m.load(w.bytes(), /*lazy=*/false);
    return traced;
}

class Avm2Opcode : public testing::TestWithParam<OpcodeCase> {};

TEST_P(Avm2Opcode, PushesWhatTheFormatSays) {
    EXPECT_EQ(runTracing(GetParam().value, GetParam().activation, GetParam().setsDxns),
              GetParam().traced);
}

// Operands are pushed left to right, and results that need a register go through setlocal_1 (0xD5)
// and getlocal_1 (0xD1). pushbyte extends the sign of its byte: 0xFF is -1, so the urshift row
// computes -1 >>> 28, which is 15. The sign extensions keep only the low bits: sxi8 sees 0xFF in
// 0x1FF, and sxi1 sees the lowest bit of 3, so both give -1.
const OpcodeCase kOpcodes[] = {
    {"swap", [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(1).op(0x24).u8(3).op(0x2B).op(0xA1); },
     "2"},
    {"pushuint", [](AbcWriter& w, AbcCode& c) { c.op(0x2E).u30(w.uinteger(4000000000u)); },
     "4000000000"},
    {"pushundefined and typeof", [](AbcWriter&, AbcCode& c) { c.op(0x21).op(0x95); }, "undefined"},
    {"pushnan", [](AbcWriter&, AbcCode& c) { c.op(0x28); }, "NaN"},
    {"strictequals between int and Number",
     [](AbcWriter& w, AbcCode& c) { c.op(0x24).u8(5).op(0x2F).u30(w.number(5.0)).op(0xAC); },
     "true"},
    {"strictequals between String and int",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2C).u30(w.string("5")).op(0x24).u8(5).op(0xAC); },
     "false"},
    {"kill empties a register",
     [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(7).op(0xD5).op(0x08).u30(1).op(0xD1); },
     "undefined"},
    {"inclocal on a string",
     [](AbcWriter& w, AbcCode& c) {
         // inclocal converts the register to a number before adding, so "41" becomes 42; joining
         // the text would have given "411".
         c.op(0x2C).u30(w.string("41")).op(0xD5).op(0x92).u30(1).op(0xD1);
     },
     "42"},
    {"declocal", [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(0).op(0xD5).op(0x94).u30(1).op(0xD1); },
     "-1"},
    {"decrement", [](AbcWriter& w, AbcCode& c) { c.op(0x2F).u30(w.number(0.5)).op(0x93); }, "-0.5"},
    {"urshift gives a uint",
     [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(0xFF).op(0x24).u8(28).op(0xA7); }, "15"},
    {"multiply_i wraps",
     [](AbcWriter& w, AbcCode& c) {
         // 65536 * 65537 is 2^32 + 65536, and keeping the low 32 bits leaves 65536.
         c.op(0x2D).u30(w.integer(65536)).op(0x2D).u30(w.integer(65537)).op(0xC7);
     },
     "65536"},
    {"negate_i of the smallest int",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2D).u30(w.integer(INT32_MIN)).op(0xC4); },
     "-2147483648"},
    {"sxi8", [](AbcWriter& w, AbcCode& c) { c.op(0x2D).u30(w.integer(0x1FF)).op(0x51); }, "-1"},
    {"sxi1", [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(3).op(0x50); }, "-1"},
    {"convert_s of null", [](AbcWriter&, AbcCode& c) { c.op(0x20).op(0x70); }, "null"},
    {"coerce_s of undefined", [](AbcWriter&, AbcCode& c) { c.op(0x21).op(0x85); }, "null"},
    {"coerce_o of undefined", [](AbcWriter&, AbcCode& c) { c.op(0x21).op(0x89); }, "null"},
    {"istype int on 3.5",
     [](AbcWriter& w, AbcCode& c) {
         // The test looks at the value: 3.5 has a fraction, so it is no int. The next row is the
         // other direction, where the int 3 does count as a Number.
         c.op(0x2F).u30(w.number(3.5)).op(0xB2).u30(w.publicName("int"));
     },
     "false"},
    {"istype Number on an int",
     [](AbcWriter& w, AbcCode& c) { c.op(0x24).u8(3).op(0xB2).u30(w.publicName("Number")); },
     "true"},
    {"ifstrictne",
     [](AbcWriter& w, AbcCode& c) {
         // 1 and "1" differ in type, so ifstrictne jumps to label 1. A loose comparison would find
         // them equal and fall through to "same".
         c.op(0x24).u8(1).op(0x2C).u30(w.string("1")).branch(0x1A, 1);
         // The fall-through path pushes its string and jumps over the other one, so both paths
         // reach label 2 with the same stack depth, which the verifier demands where paths join.
         c.op(0x2C).u30(w.string("same")).branch(0x10, 2);
         c.bind(1).op(0x2C).u30(w.string("different")).bind(2);
     },
     "different"},
    {"ifnge takes the branch on NaN",
     [](AbcWriter& w, AbcCode& c) {
         // ifnge branches when "NaN >= 1" is not true, and NaN makes it false. Treating the
         // instruction as "less than" would be wrong here, because NaN < 1 is false too and the
         // code would fall through to "compared".
         c.op(0x28).op(0x24).u8(1).branch(0x0F, 1);
         c.op(0x2C).u30(w.string("compared")).branch(0x10, 2);
         c.bind(1).op(0x2C).u30(w.string("unordered")).bind(2);
     },
     "unordered"},
    // Arithmetic and comparisons whose operands or results leave the quick int and Number paths.
    {"multiply of ints giving -0",
     [](AbcWriter&, AbcCode& c) {
         // A traced -0 would look like 0, so the product is used as a divisor: 1 / -0 is
         // -Infinity, while a product computed purely in ints would lose the sign and give
         // Infinity.
         c.op(0x24).u8(1).op(0x24).u8(0).op(0x24).u8(0xFF).op(0xA2).op(0xA3);  // 1 / (0 * -1)
     },
     "-Infinity"},
    {"modulo giving -0",
     [](AbcWriter&, AbcCode& c) {
         // The byte 0xFC is -4. The remainder takes the sign of the dividend, so -4 % 2 is -0, and
         // the division makes that sign visible.
         c.op(0x24).u8(1).op(0x24).u8(0xFC).op(0x24).u8(2).op(0xA4).op(0xA3);  // 1 / (-4 % 2)
     },
     "-Infinity"},
    {"modulo of ints by zero",
     [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(5).op(0x24).u8(0).op(0xA4); }, "NaN"},
    {"divide of ints", [](AbcWriter&, AbcCode& c) { c.op(0x24).u8(5).op(0x24).u8(2).op(0xA3); },
     "2.5"},
    {"add of ints past the int range",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2D).u30(w.integer(INT32_MAX)).op(0x24).u8(1).op(0xA0); },
     "2147483648"},
    {"add_i wraps",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2D).u30(w.integer(INT32_MAX)).op(0x24).u8(1).op(0xC5); },
     "-2147483648"},
    {"add of an int and a string",
     [](AbcWriter& w, AbcCode& c) { c.op(0x24).u8(1).op(0x2C).u30(w.string("2")).op(0xA0); }, "12"},
    {"subtract with a string operand",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2C).u30(w.string("5")).op(0x24).u8(2).op(0xA1); }, "3"},
    {"convert_i of a string",
     [](AbcWriter& w, AbcCode& c) { c.op(0x2C).u30(w.string("12.7")).op(0x73); }, "12"},
    {"iflt compares two strings as strings",
     [](AbcWriter& w, AbcCode& c) {
         // As strings "10" sorts before "9" because '1' comes before '9'; compared as numbers, 10
         // < 9 would fail and the row would trace "not less".
         c.op(0x2C).u30(w.string("10")).op(0x2C).u30(w.string("9")).branch(0x15, 1);
         c.op(0x2C).u30(w.string("not less")).branch(0x10, 2);
         c.bind(1).op(0x2C).u30(w.string("less")).bind(2);
     },
     "less"},
    // s = s + x grows s's string in place only while the register alone holds it.
    {"add grows a string its register alone holds",
     [](AbcWriter& w, AbcCode& c) {
         c.op(0x2C).u30(w.string("a")).op(0x2C).u30(w.string("b")).op(0xA0).op(0xD5);
         // The sum passes through coerce_s before it returns to register 1, so this covers the
         // append with a conversion between the add and the store.
         c.op(0xD1).op(0x2C).u30(w.string("c")).op(0xA0).op(0x85).op(0xD5).op(0xD1);
     },
     "abc"},
    {"add leaves a string another register shares as it was",
     [](AbcWriter& w, AbcCode& c) {
         c.op(0x2C).u30(w.string("a")).op(0x2C).u30(w.string("b")).op(0xA0).op(0xD5);
         // setlocal_2 makes registers 1 and 2 hold the same string, so the next append must
         // produce a new one. Growing it in place would change t as well and trace "abc|abc".
         c.op(0xD1).op(0xD6);                                                // t = s
         c.op(0xD1).op(0x2C).u30(w.string("c")).op(0xA0).op(0xD5);           // s = s + "c"
         c.op(0xD2).op(0x2C).u30(w.string("|")).op(0xA0).op(0xD1).op(0xA0);  // t + "|" + s
     },
     "ab|abc"},
    {"lookupswitch picks a case",
     [](AbcWriter& w, AbcCode& c) {
         // The first argument is the default label and the list holds the cases from index 0, so
         // index 1 selects label 8.
         c.op(0x24).u8(1).lookupSwitch(9, {7, 8});
         c.bind(7).op(0x2C).u30(w.string("zero")).branch(0x10, 10);
         c.bind(8).op(0x2C).u30(w.string("one")).branch(0x10, 10);
         c.bind(9).op(0x2C).u30(w.string("default")).bind(10);
     },
     "one"},
    {"newobject, in and deleteproperty",
     [](AbcWriter& w, AbcCode& c) {
         const uint32_t a = w.string("a");
         c.op(0x2C).u30(a).op(0x24).u8(1).op(0x55).u30(1).op(0xD5);  // o = {a: 1}
         // deleteproperty pushes a Boolean result, which is popped here so that only the answer of
         // `in` remains for trace.
         c.op(0xD1).op(0x6A).u30(w.publicName("a")).op(0x29);        // delete o.a
         c.op(0x2C).u30(a).op(0xD1).op(0xB4);                        // "a" in o
     },
     "false"},
    {"getslot and setslot on an activation",
     [](AbcWriter&, AbcCode& c) {
         // The activation is kept in register 1 because setslot consumes the object it writes to.
         // The slot is addressed by id 1, the id runTracing gives the trait v.
         c.op(0x57).op(0xD5).op(0xD1).op(0x24).u8(9).op(0x6D).u30(1).op(0xD1).op(0x6C).u30(1);
     },
     "9", true},
    // One getlex in a loop of four passes, in front of it an activation holding v = pass, then
    // an object without v (the global's dynamic v = 7 answers), then two activations again: a
    // lookup remembered from one pass must neither outlive a change of the scopes in front nor
    // read the object of an earlier pass.
    {"getlex follows the scope chain as it changes",
     [](AbcWriter& w, AbcCode& c) {
         const uint32_t v = w.publicName("v");
         c.op(0x2C).u30(w.string("")).op(0xD6).op(0x24).u8(0).op(0xD5);  // s = "", pass = 0
         c.op(0x64).op(0x24).u8(7).op(0x61).u30(v);                      // global.v = 7
         // The label instruction marks the target of the backward branch below. Only pass 1 goes
         // to label 2 and gets the object without v.
         c.bind(1).op(0x09).op(0xD1).op(0x24).u8(1).branch(0x13, 2);     // pass == 1?
         // dup keeps one reference for setslot and leaves the other for pushscope, so this
         // activation is in front with v equal to the pass number.
         c.op(0x57).op(0x2A).op(0xD1).op(0x6D).u30(1).op(0x30).branch(0x10, 3);
         c.bind(2).op(0x55).u30(0).op(0x30);
         // getlex answers 0, 7, 2 and 3 over the four passes, which appended to the empty string
         // gives "0723". popscope then restores the scope depth that label 1 was first reached
         // with, so the loop can go round again.
         c.bind(3).op(0xD2).op(0x60).u30(v).op(0xA0).op(0xD6).op(0x1D);  // s += v
         c.op(0xC2).u30(1).op(0xD1).op(0x24).u8(4).branch(0x15, 1);      // while (++pass < 4)
         c.op(0xD2);
     },
     "0723", true},
    {"instanceof with a class",
     [](AbcWriter& w, AbcCode& c) {
         c.op(0x56).u30(0).op(0x60).u30(w.publicName("Array")).op(0xB1);
     },
     "true"},
    {"esc_xattr", [](AbcWriter& w, AbcCode& c) { c.op(0x2C).u30(w.string("a<\"&\n")).op(0x72); },
     "a&lt;&quot;&amp;&#xA;"},
    // default xml namespace = "http://d"; new XML("<a><b/></a>"): markup without a declaration
    // is read into it, and unqualified names pick it.
    {"dxns names the namespace of markup read after it",
     [](AbcWriter& w, AbcCode& c) {
         const uint32_t xml = w.publicName("XML");
         // dxns takes its namespace from the string pool, so it stands before the constructor call
         // that reads the markup.
         c.op(0x06).u30(w.string("http://d")).op(0x5D).u30(xml);
         c.op(0x2C).u30(w.string("<a><b/></a>")).op(0x4A).u30(xml).u30(1);
         c.op(0x46).u30(w.publicName("name")).u30(0);
     },
     "http://d::a", false, true},
    {"dxnslate makes unqualified names pick the default namespace",
     [](AbcWriter& w, AbcCode& c) {
         const uint32_t xml = w.publicName("XML");
         c.op(0x5D).u30(xml).op(0x2C).u30(w.string("<a xmlns='http://d'><b/></a>"));
         c.op(0x4A).u30(xml).u30(1).op(0xD5);
         c.op(0xD1).op(0x66).u30(w.publicName("b")).op(0x46).u30(w.publicName("length")).u30(0);
         // dxnslate takes the namespace from the stack. The same lookup after it finds one
         // element, and the sum 0 + 1 shows both halves: 2 would mean the name had matched too
         // early, 0 that it never matched.
         c.op(0x2C).u30(w.string("http://d")).op(0x07);
         c.op(0xD1).op(0x66).u30(w.publicName("b")).op(0x46).u30(w.publicName("length")).u30(0);
         c.op(0xA0);  // 0 + 1
     },
     "1", false, true},
};

INSTANTIATE_TEST_SUITE_P(Avm2HandMade, Avm2Opcode, testing::ValuesIn(kOpcodes));

TEST(Avm2Opcode, NewActivationNeedsItsFlagOnlyThroughTheVerifier) {
    // The activation case above runs in a method without NEED_ACTIVATION: the verifier refuses
    // it at the first call, and the script initializer is that call.
    swf::avm2::Machine m;
    std::string traced;
    m.traceSink = [&](const std::string& line) { traced += line; };
    AbcWriter w;
    AbcCode c;
    // newactivation, pop, returnvoid: correct on the stack, so the absent method flag is what the
    // verifier objects to.
    c.op(0x57).op(0x29).op(0x47);
    const uint32_t init = w.method({});
    w.body({.method = init, .maxStack = 1, .localCount = 1, .code = c});
    w.script(init);
    try {
        m.load(w.bytes(), false);
        FAIL() << "ran";
    } catch (const swf::avm2::ScriptException& e) {
        // The thrown value is a script object, so the error number is read through its public
        // errorID property and turned into text.
        EXPECT_EQ(swf::avm2::toUtf8(*m.toString(m.getPublic(e.value, "errorID"))), "1113");
    }
}

}  // namespace

namespace {

// function f() { return f(); }  try { f(); } catch (e) { trace(e.errorID); }
TEST(Avm2Limits, RunawayRecursionThrowsACatchableStackOverflow) {
    AbcWriter w;
    const uint32_t f = w.publicName("f");
    const uint32_t trace = w.publicName("trace");
    const uint32_t recursive = w.method({});
    AbcCode body;
    // The call sits under a returnvalue and there is no exit condition, so only the depth limit
    // can end it.
    body.op(0x5D).u30(f).op(0x46).u30(f).u30(0).op(
        0x48);  // findpropstrict f, callproperty f 0, returnvalue
    w.body({.method = recursive, .maxStack = 2, .localCount = 1, .code = body});

    AbcCode init;
    init.op(0xD0).op(0x30);                       // 0, 1
    init.op(0x5D).u30(f).op(0x4F).u30(f).u30(0);  // 2: try { f() }
    // The range runs from offset 2, after the two one-byte instructions, up to but not including
    // the returnvoid, so it covers just the call of f.
    const size_t tryEnd = init.size();
    init.op(0x47);  // returnvoid
    const size_t handler = init.size();
    // Entering a handler clears the operand stack down to the thrown value and empties the scope
    // stack. The global must be pushed again or findpropstrict would have no scope in which to
    // find trace.
    init.op(0xD5).op(0xD0).op(0x30);  // setlocal_1, re-push the global
    init.op(0x5D)
        .u30(trace)
        .op(0xD1)
        .op(0x66)
        .u30(w.publicName("errorID"))
        .op(0x4F)
        .u30(trace)
        .u30(1);
    init.op(0x47);
    const uint32_t initMethod = w.method({});
    w.body({.method = initMethod,
            .maxStack = 3,
            .localCount = 2,
            .maxScopeDepth = 1,
            .code = init,
            .exceptions = {{.from = 2,
                            .to = static_cast<uint32_t>(tryEnd),
                            .target = static_cast<uint32_t>(handler)}}});
    // Trait kind 1 is a method, so f becomes a method of the script's global object, where both
    // findpropstrict instructions find it.
    w.script(initMethod, {{.name = f, .kind = 1, .index = recursive}});

    swf::avm2::Machine m;
    m.maxCallDepth = 200;
    std::string traced;
    m.traceSink = [&](const std::string& line) { traced += line; };
    m.load(w.bytes(), false);
    EXPECT_EQ(traced, "1023");
    // The error unwinds through every frame of f, and each must give back its depth; a count left
    // above zero would shorten the recursion allowed to later scripts.
    EXPECT_EQ(m.callDepth(), 0u);
}

}  // namespace
