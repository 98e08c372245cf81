// Functions, closures, registers, objects and prototypes, try/catch/finally, with, and the limits
// that stop hostile scripts.
#include <gtest/gtest.h>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
using builder::Register;
namespace op = builder::op;

// name(args...) with the arguments already pushed last-first; leaves the result on the stack.
ActionAssembler& callFunction(ActionAssembler& a, const std::string& name, int argc) {
    // CallFunction takes the name from the top of the stack, then the count, then that many
    // arguments, so the count goes in beneath the name. The assembler comes back so that a call
    // can continue the chain.
    return a.push(argc).push(name).op(op::CallFunction);
}

// Each call of make runs in a scope of its own with a local n set to 0, and the function it
// returns keeps that scope alive. The two closures therefore count separately.
TEST(AvmFunctions, ClosuresKeepTheirOwnVariables) {
    avmtest::Harness h(6);
    ActionAssembler inner;
    inner.push("n").push("n").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    inner.push("n").op(op::GetVariable).op(op::Return);
    ActionAssembler make;
    // An empty function name leaves the new function on the stack instead of storing it in a
    // variable, which is what Return then hands back.
    make.push("n").push(0).op(op::DefineLocal).defineFunction("", {}, inner).op(op::Return);
    ActionAssembler a;
    a.defineFunction("make", {}, make);
    // The target name goes on the stack before the call, so that it lies beneath the result when
    // SetVariable takes the value and then the name.
    a.push("c1");
    callFunction(a, "make", 0).op(op::SetVariable);
    a.push("c2");
    callFunction(a, "make", 0).op(op::SetVariable);
    // c1 counts 1, 2 and, after c2 has given its own 1, goes on to 3. A shared n would trace
    // 1|2|3|4.
    for (const char* c : {"c1", "c1", "c2", "c1"}) callFunction(a, c, 0).op(op::Trace);
    // n exists only in the scopes that make created, so the timeline sees nothing under that name.
    a.push("n").op(op::GetVariable).op(op::TypeOf).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "1|2|1|3|undefined");
}

TEST(AvmFunctions, RecursionWithArgumentsAndArgumentsObject) {
    avmtest::Harness h(5);
    // function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
    ActionAssembler fact;
    // Greater tests the lower operand against the top one, here n > 1. When that fails the code
    // falls through and returns 1, which ends the recursion.
    fact.push("n")
        .op(op::GetVariable)
        .push(1)
        .op(op::Greater)
        .branchIfTrue("more")
        .push(1)
        .op(op::Return);
    fact.label("more").push("n").op(op::GetVariable);
    // The first n stays on the stack during the nested call and becomes the left operand of
    // Multiply. For 5 this gives 5 * 4 * 3 * 2 * 1 = 120.
    fact.push("n").op(op::GetVariable).push(1).op(op::Subtract);
    callFunction(fact, "fact", 1).op(op::Multiply).op(op::Return);
    ActionAssembler count;
    // count declares no parameters, so the length can only come from the arguments object, which
    // holds what the caller passed.
    count.push("arguments").op(op::GetVariable).push("length").op(op::GetMember).op(op::Return);
    ActionAssembler a;
    a.defineFunction("fact", {"n"}, fact).defineFunction("count", {}, count);
    a.push(5);
    callFunction(a, "fact", 1).op(op::Trace);
    // Values go on the stack from left to right, so 1 ends on top and becomes the first argument.
    a.push({builder::PushValue(3), builder::PushValue(2), builder::PushValue(1)});
    callFunction(a, "count", 3).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "120|3");
}

// With a = 2, b = 3 and c = 100 the body adds 2 + 3 + 3 arguments + 100 = 108, then appends the
// tag and the type name as text. The numbers must come first, because Add2 concatenates once one
// side is a string.
TEST(AvmFunctions, Function2PreloadsRegistersAndSuppressesNames) {
    avmtest::Harness h(7);
    // Registers: r1 = this, r2 = arguments (preloads in order); parameters a→r3, b→r4, c named.
    ActionAssembler body;
    body.push(Register{3}).push(Register{4}).op(op::Add2);
    body.push(Register{2}).push("length").op(op::GetMember).op(op::Add2);
    body.push("c").op(op::GetVariable).op(op::Add2);
    body.push(Register{1}).push("tag").op(op::GetMember).op(op::Add2);
    // The arguments object is in register 2 only. Looking it up by name must find nothing, hence
    // "undefined" at the end of the trace.
    body.push("arguments").op(op::GetVariable).op(op::TypeOf).op(op::Add2).op(op::Return);
    ActionAssembler a;
    // The flags load this and arguments into registers and keep the name arguments undefined. Five
    // registers cover 0 to 4, and a parameter with register 0 becomes a named variable instead.
    a.defineFunction2("f", 5, 0x01 | 0x04 | 0x08, {{3, "a"}, {4, "b"}, {0, "c"}}, body);
    // A function called by plain name gets the timeline as this, so a timeline variable can be
    // read back as this.tag.
    a.push("tag").push("!").op(op::SetVariable);
    a.push({builder::PushValue(100), builder::PushValue(3), builder::PushValue(2)});
    callFunction(a, "f", 3).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "108!undefined");
}

TEST(AvmFunctions, GlobalRegistersAndConstantPool) {
    avmtest::Harness h(6);
    ActionAssembler a;
    a.constantPool({"first", "second"});
    // storeRegister copies the top of the stack without removing it, so the Pop is needed to leave
    // the stack empty.
    a.push(builder::Constant{1}).storeRegister(2).op(op::Pop);
    a.push(Register{2}).op(op::Trace);
    a.push(builder::Constant{0}).op(op::Trace);
    // An index past the two pool entries reads as undefined and does not stop the script.
    a.push(builder::Constant{7}).op(op::Trace);  // outside the pool
    a.push(7).storeRegister(9).op(op::Trace);    // no such register: the value stays
    // The store to register 9 was dropped, so reading it gives undefined, not 7.
    a.push(Register{9}).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "second|first|undefined|7|undefined");
}

TEST(AvmObjects, PrototypesConstructorsAndInstanceof) {
    avmtest::Harness h(7);
    ActionAssembler hello;  // return "hi " + this.name
    hello.push("hi ")
        .push("this")
        .op(op::GetVariable)
        .push("name")
        .op(op::GetMember)
        .op(op::Add2)
        .op(op::Return);
    ActionAssembler ctorA;  // this.name = who
    ctorA.push("this")
        .op(op::GetVariable)
        .push("name")
        .push("who")
        .op(op::GetVariable)
        .op(op::SetMember);
    ActionAssembler a;
    a.defineFunction("A", {"who"}, ctorA).defineFunction("B", {}, ActionAssembler());
    // The prototype and the member name wait on the stack until the unnamed function below them in
    // the code supplies the value for SetMember.
    a.push("A").op(op::GetVariable).push("prototype").op(op::GetMember).push("hello");
    a.defineFunction("", {}, hello).op(op::SetMember);
    // The subclass is pushed first and the superclass last. This has to come before new B(),
    // because Extends gives B a new prototype object and an earlier instance would keep the old
    // one.
    a.push("B").op(op::GetVariable).push("A").op(op::GetVariable).op(op::Extends);
    // o = new A("x"); b = new B();
    a.push("o").push("x").push(1).push("A").op(op::NewObject).op(op::SetVariable);
    // B has an empty constructor and A's is not called, so b never gets a name. That is why its
    // greeting later reads "hi undefined".
    a.push("b").push(0).push("B").op(op::NewObject).op(op::SetVariable);
    a.push(0).push("o").op(op::GetVariable).push("hello").op(op::CallMethod).op(op::Trace);
    a.push("o").op(op::GetVariable).push("A").op(op::GetVariable).op(op::InstanceOf).op(op::Trace);
    a.push("o")
        .op(op::GetVariable)
        .push("Array")
        .op(op::GetVariable)
        .op(op::InstanceOf)
        .op(op::Trace);
    // b was made by B, so the answer is true only if instanceof follows the chain from B.prototype
    // to A.prototype.
    a.push("b").op(op::GetVariable).push("A").op(op::GetVariable).op(op::InstanceOf).op(op::Trace);
    a.push(0).push("b").op(op::GetVariable).push("hello").op(op::CallMethod).op(op::Trace);
    // CastOp: the object when it is an instance, else null.
    a.push("A")
        .op(op::GetVariable)
        .push("b")
        .op(op::GetVariable)
        .op(op::CastOp)
        .op(op::TypeOf)
        .op(op::Trace);
    // CastOp takes the object from the top and the constructor beneath it. b is no Array, so the
    // result is null.
    a.push("Array").op(op::GetVariable).push("b").op(op::GetVariable).op(op::CastOp).op(op::Trace);
    // o.__proto__ == A.prototype, A.prototype.constructor == A
    a.push("o").op(op::GetVariable).push("__proto__").op(op::GetMember);
    // StrictEquals compares two objects by identity, so true means that o points at the very
    // prototype object of A and not at a copy.
    a.push("A")
        .op(op::GetVariable)
        .push("prototype")
        .op(op::GetMember)
        .op(op::StrictEquals)
        .op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "hi x|true|false|true|hi undefined|object|null|true");
}

TEST(AvmObjects, ImplementsOpMakesInstanceofSeeInterfaces) {
    avmtest::Harness h(7);
    ActionAssembler a;
    a.defineFunction("I", {}, ActionAssembler()).defineFunction("C", {}, ActionAssembler());
    a.push("I").op(op::GetVariable).push(1).push("C").op(op::GetVariable).op(op::ImplementsOp);
    a.push("c").push(0).push("C").op(op::NewObject).op(op::SetVariable);
    a.push("c").op(op::GetVariable).push("I").op(op::GetVariable).op(op::InstanceOf).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "true");
}

TEST(AvmObjects, LiteralsEnumerationAndDelete) {
    avmtest::Harness h(6);
    ActionAssembler a;
    // o = {a: 1, b: "two"}; arr = [1, 2, 3]
    a.push("o")
        .push("a")
        .push(1)
        .push("b")
        .push("two")
        .push(2)
        .op(op::InitObject)
        .op(op::SetVariable);
    // InitArray takes the count and then the elements from the top down, so they are pushed last
    // first to give [1, 2, 3].
    a.push("arr").push(3).push(2).push(1).push(3).op(op::InitArray).op(op::SetVariable);
    a.push("arr").op(op::GetVariable).op(op::Trace);
    a.push("arr").op(op::GetVariable).push("length").op(op::GetMember).op(op::Trace);
    // for (k in o) trace(k): newest member first, and InitObject makes them in the order written
    a.push("o").op(op::Enumerate);
    // Enumerate leaves a null beneath the names as an end mark. Each round keeps the current entry
    // in register 0, and the comparison uses up the stack copy, so the mark is gone too when the
    // loop ends.
    a.label("next").storeRegister(0).pushNull().op(op::Equals2).branchIfTrue("done");
    a.push(Register{0}).op(op::Trace).jump("next");
    a.label("done");
    // Delete takes an object and a member name and pushes whether it succeeded.
    a.push("o").op(op::GetVariable).push("a").op(op::Delete).op(op::Trace);
    a.push("o").op(op::GetVariable).push("a").op(op::GetMember).op(op::TypeOf).op(op::Trace);
    // Delete2 takes just a name and looks it up as a variable, so here it removes o itself from
    // the timeline.
    a.push("o").op(op::Delete2).op(op::Trace);
    a.push("o").op(op::GetVariable).op(op::TypeOf).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "1,2,3|3|b|a|true|undefined|true|undefined");
}

TEST(AvmObjects, EnumerationGivesNewestMembersFirstThenThePrototypes) {
    avmtest::Harness h(6);
    ActionAssembler a;
    // p = {}; o = new Object(); o.__proto__ = p; p.inherited = 0; o.x = 1; o.y = 2; o.z = 3
    a.push("p").push(0).op(op::InitObject).op(op::SetVariable);
    a.push("o").push(0).push("Object").op(op::NewObject).op(op::SetVariable);
    // Replacing __proto__ puts p directly behind o in the chain, so the members of p are listed
    // after those of o.
    a.push("o")
        .op(op::GetVariable)
        .push("__proto__")
        .push("p")
        .op(op::GetVariable)
        .op(op::SetMember);
    a.push("p").op(op::GetVariable).push("inherited").push(0).op(op::SetMember);
    for (const char* name : {"x", "y", "z"})
        a.push("o").op(op::GetVariable).push(name).push(1).op(op::SetMember);
    // Enumerate2 takes the object itself from the stack, where Enumerate takes a variable name.
    // The loop that follows is the same for both.
    a.push("o").op(op::GetVariable).op(op::Enumerate2);
    a.label("next").storeRegister(0).pushNull().op(op::Equals2).branchIfTrue("done");
    a.push(Register{0}).op(op::Trace).jump("next");
    a.label("done");
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "z|y|x|inherited");
}

TEST(AvmObjects, NamesAreCaseInsensitiveBeforeVersion7) {
    for (int version : {6, 7}) {
        avmtest::Harness h(version);
        ActionAssembler a;
        a.push("Score").push(5).op(op::SetVariable).push("score").op(op::GetVariable).op(op::Trace);
        ASSERT_TRUE(h.run(a));
        // Version 6 treats Score and score as one variable and finds 5. From version 7 they are
        // two names, and the second was never set.
        EXPECT_EQ(h.traceText(), version == 6 ? "5" : "undefined") << version;
    }
}

TEST(AvmControl, TryCatchFinallyUnwindsThroughCalls) {
    avmtest::Harness h(7);
    ActionAssembler thrower;
    thrower.push("boom").op(op::Throw);
    ActionAssembler tryBody;
    tryBody.push("in try").op(op::Trace);
    // The throw inside thrower leaves both the call and the rest of this block, so neither the Pop
    // nor the trace after it runs.
    callFunction(tryBody, "thrower", 0).op(op::Pop);
    tryBody.push("not reached").op(op::Trace);
    ActionAssembler catchBody;
    catchBody.push("caught ").push("e").op(op::GetVariable).op(op::Add2).op(op::Trace);
    ActionAssembler finallyBody;
    finallyBody.push("finally").op(op::Trace);
    // Inner try without catch: finally runs, then the outer catch gets the value (in a register).
    ActionAssembler innerTry;
    innerTry.push("second").op(op::Throw);
    ActionAssembler innerFinally;
    innerFinally.push("inner finally").op(op::Trace);
    ActionAssembler outerTry;
    // Without a catch block the exception stays pending while finally runs, then carries on to the
    // enclosing try.
    outerTry.tryBlock(innerTry, nullptr, &innerFinally);
    ActionAssembler outerCatch;
    outerCatch.push("outer caught ").push(Register{1}).op(op::Add2).op(op::Trace);

    ActionAssembler a;
    a.defineFunction("thrower", {}, thrower);
    a.tryBlock(tryBody, &catchBody, &finallyBody);
    // The empty name and the register number make the thrown value land in register 1, where
    // outerCatch reads it.
    a.tryBlock(outerTry, &outerCatch, nullptr, "", uint8_t{1});
    a.push("after").op(op::Trace);
    // No handler is left at this point, so the throw ends the script and run reports failure, with
    // "after" as the last trace.
    a.push("uncaught").op(op::Throw);
    a.push("never").op(op::Trace);
    EXPECT_FALSE(h.run(a));
    EXPECT_EQ(h.traceText(), "in try|caught boom|finally|inner finally|outer caught second|after");
}

// Inside the block a name is looked up on o before the timeline, for writing as well as reading.
// Setting x therefore changes o.x to 5 and leaves the timeline's x alone.
TEST(AvmControl, WithSearchesTheObjectFirst) {
    avmtest::Harness h(6);
    ActionAssembler body;
    body.push("x").op(op::GetVariable).op(op::Trace);
    body.push("x").push(5).op(op::SetVariable);
    body.push("y").push(6).op(op::SetVariable);  // not a member: goes to the timeline
    ActionAssembler a;
    a.push("x").push("timeline").op(op::SetVariable);
    a.push("o").push("x").push("member").push(1).op(op::InitObject).op(op::SetVariable);
    a.push("o").op(op::GetVariable).with(body);
    a.push("o").op(op::GetVariable).push("x").op(op::GetMember).op(op::Trace);
    a.push("x").op(op::GetVariable).op(op::Trace);
    a.push("o").op(op::GetVariable).push("y").op(op::GetMember).op(op::TypeOf).op(op::Trace);
    a.push("y").op(op::GetVariable).op(op::Trace);
    ASSERT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "member|5|timeline|undefined|6");
}

TEST(AvmLimits, TheBudgetStopsAnEndlessLoopAndTheMovieGoesOn) {
    // Each entry sets one limit and leaves the others at their defaults, so the message shows
    // which limit ended the loop.
    const std::vector<std::pair<swf::avm::Limits, const char*>> budgets = {
        {{.actionsPerFrame = 100'000}, "action budget"},
        {{.clock = avmtest::steppingClock()}, "longer than 15 s"},
    };
    for (const auto& [limits, message] : budgets) {
        SCOPED_TRACE(message);
        avmtest::Harness h(6, limits);
        ActionAssembler loop;
        // The trace comes before the label, so "started" appears once and proves that the script
        // ran before it was stopped.
        loop.push("started").op(op::Trace).label("top").jump("top");
        EXPECT_FALSE(h.run(loop));
        // This has to be an assertion that ends the test, since the next line reads the first
        // element.
        ASSERT_EQ(h.host.stopped.size(), 1u);
        EXPECT_NE(h.host.stopped[0].find(message), std::string::npos) << h.host.stopped[0];
        ActionAssembler next;
        next.push("next frame").op(op::Trace);
        // The script is refused without a trace and without a second stop report, which the two
        // checks at the end of the loop confirm. Only newFrame gives the scripts a fresh budget.
        EXPECT_FALSE(h.run(next));  // the frame's budget is spent
        h.vm.newFrame();
        EXPECT_TRUE(h.run(next));
        EXPECT_EQ(h.traceText(), "started|next frame");
        EXPECT_EQ(h.host.stopped.size(), 1u);
    }
}

TEST(AvmLimits, RecursionStopsAtTheDepthLimit) {
    avmtest::Harness h(6);
    ActionAssembler f;  // depth = depth + 1; f()
    // The counter is raised before the nested call, so it ends up as the number of calls that were
    // entered: 256 run, and the next one is refused.
    f.push("depth").push("depth").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    callFunction(f, "f", 0);
    ActionAssembler a;
    a.push("depth").push(0).op(op::SetVariable).defineFunction("f", {}, f);
    callFunction(a, "f", 0);
    EXPECT_FALSE(h.run(a));
    EXPECT_EQ(h.var("depth"), "256");
    ASSERT_EQ(h.host.stopped.size(), 1u);
    EXPECT_NE(h.host.stopped[0].find("recursion"), std::string::npos);
}

TEST(AvmLimits, MalformedCodeStopsTheScriptNotTheProgram) {
    const std::vector<std::vector<uint8_t>> lists = {
        {0x96, 0x05, 0x00, 0x00, 'a'},                           // Push longer than the list
        {0x96, 0x02, 0x00, 10, 0, 0x26, 0},                      // Push of an undefined type
        {0x96, 0x03, 0x00, 0x00, 'a', 'b'},                      // string without its terminator
        {0x9B, 0x08, 0x00, 'f', 0, 0, 0, 0xFF, 0xFF, 0},         // function body past the end
        {0x8F, 0x03, 0x00, 0, 1, 0},                             // Try record cut short
        {0x42, 0x96, 0x05, 0, 7, 0xFF, 0xFF, 0xFF, 0x7F, 0x42},  // huge InitArray count
    };
    // A new harness for each list keeps the stop count at exactly one per list and lets no state
    // carry over.
    for (const auto& bytes : lists) {
        avmtest::Harness h(7);
        // The bytes go straight to the interpreter, with the root clip as the target, because no
        // assembler is involved.
        EXPECT_FALSE(h.vm.runActions(bytes, h.root));
        EXPECT_EQ(h.host.stopped.size(), 1u);
    }
}

// The length doubles each round, 1, 2, 4 and so on, and reaches the cap of 65536 bytes after 16
// rounds. The check on the message makes sure that the string limit ended the loop and not the
// action budget.
TEST(AvmLimits, StringsCannotGrowPastTheCap) {
    avmtest::Harness h(6, swf::avm::Limits{.maxStringBytes = 1u << 16});
    ActionAssembler a;  // s = "x"; loop: s = s + s
    a.push("s").push("x").op(op::SetVariable);
    // The first "s" is the target name for SetVariable, and the other two are replaced by the
    // operands of Add2.
    a.label("top")
        .push("s")
        .push("s")
        .op(op::GetVariable)
        .push("s")
        .op(op::GetVariable)
        .op(op::Add2);
    a.op(op::SetVariable).jump("top");
    EXPECT_FALSE(h.run(a));
    ASSERT_EQ(h.host.stopped.size(), 1u);
    EXPECT_NE(h.host.stopped[0].find("string"), std::string::npos);
}

}  // namespace
