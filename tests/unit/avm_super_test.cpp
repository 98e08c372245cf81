// Class chains, accessors and the recursion limit: `super` climbs one class per level however
// deep the chain, an accessor that uses its own property does not call itself, and a script
// stopped by the recursion limit stops alone.
#include <gtest/gtest.h>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

ActionAssembler traceText(const std::string& text) {
    ActionAssembler a;
    a.push(text).op(op::Trace);
    return a;
}

// super(); trace(name)
ActionAssembler constructorCallingSuper(const std::string& name) {
    ActionAssembler a;
    a.push(0).push("super").op(op::GetVariable).pushUndefined().op(op::CallMethod).op(op::Pop);
    a.push(name).op(op::Trace);
    return a;
}

// super.m(); trace(name)
ActionAssembler methodCallingSuper(const std::string& name) {
    ActionAssembler a;
    a.push(0).push("super").op(op::GetVariable).push("m").op(op::CallMethod).op(op::Pop);
    a.push(name).op(op::Trace);
    return a;
}

// cls.prototype.m = body
void defineMethod(ActionAssembler& a, const std::string& cls, const ActionAssembler& body) {
    a.push(cls).op(op::GetVariable).push("prototype").op(op::GetMember).push("m");
    a.defineFunction("", {}, body).op(op::SetMember);
}

TEST(AvmSuper, EachLevelOfAClassChainReachesItsOwnSuperclass) {
    for (int version : {6, 7}) {
        SCOPED_TRACE(version);
        avmtest::Harness h(version);
        ActionAssembler a;
        a.defineFunction("A", {}, traceText("A"));
        a.defineFunction("B", {}, constructorCallingSuper("B"));
        a.defineFunction("C", {}, constructorCallingSuper("C"));
        a.defineFunction("D", {}, constructorCallingSuper("D"));
        for (const auto& [sub, super] : {std::pair{"B", "A"}, {"C", "B"}, {"D", "C"}})
            a.push(sub).op(op::GetVariable).push(super).op(op::GetVariable).op(op::Extends);
        defineMethod(a, "A", traceText("mA"));
        defineMethod(a, "B", methodCallingSuper("mB"));
        defineMethod(a, "C", methodCallingSuper("mC"));
        defineMethod(a, "D", methodCallingSuper("mD"));
        a.push("d").push(0).push("D").op(op::NewObject).op(op::SetVariable);
        a.push(0).push("d").op(op::GetVariable).push("m").op(op::CallMethod).op(op::Pop);
        // A C made directly starts its chain one level lower.
        a.push(0).push("C").op(op::NewObject).op(op::Pop);
        EXPECT_TRUE(h.run(a));
        EXPECT_EQ(h.traceText(), "A|B|C|D|mA|mB|mC|mD|A|B|C");
        EXPECT_TRUE(h.host.stopped.empty()) << h.host.stopped.front();
    }
}

TEST(AvmSuper, AnAccessorUsingItsOwnPropertyReadsAndWritesTheStoredValue) {
    avmtest::Harness h(6);
    ActionAssembler getter;  // return this.v + 1
    getter.push("this").op(op::GetVariable).push("v").op(op::GetMember).push(1).op(op::Add2);
    getter.op(op::Return);
    ActionAssembler setter;  // this.v = x * 10
    setter.push("this").op(op::GetVariable).push("v").push("x").op(op::GetVariable).push(10);
    setter.op(op::Multiply).op(op::SetMember);
    ActionAssembler a;
    a.push("o").push(0).op(op::InitObject).op(op::SetVariable);
    // o.addProperty("v", getter, setter)
    a.defineFunction("", {"x"}, setter).defineFunction("", {}, getter).push("v").push(3);
    a.push("o").op(op::GetVariable).push("addProperty").op(op::CallMethod).op(op::Pop);
    a.push("o").op(op::GetVariable).push("v").push(2).op(op::SetMember);
    a.push("o").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    // A second object with the accessors on its prototype runs them for itself: its setter
    // call stores on the second object, which then has a plain member of its own.
    a.push("p").push(0).op(op::InitObject).op(op::SetVariable);
    a.push("p").op(op::GetVariable).push("__proto__").push("o").op(op::GetVariable);
    a.op(op::SetMember);
    a.push("p").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    a.push("p").op(op::GetVariable).push("v").push(5).op(op::SetMember);
    a.push("p").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    a.push("o").op(op::GetVariable).push("v").op(op::GetMember).op(op::Trace);
    EXPECT_TRUE(h.run(a));
    EXPECT_EQ(h.traceText(), "21|21|50|21");
    EXPECT_TRUE(h.host.stopped.empty()) << h.host.stopped.front();
}

TEST(AvmSuper, AScriptStoppedByTheRecursionLimitStopsAlone) {
    avmtest::Harness h(6, swf::avm::Limits{.maxCallDepth = 32});
    ActionAssembler forever;  // function f() { f(); }
    forever.push(0).push("f").op(op::CallFunction).op(op::Pop);
    ActionAssembler first;
    first.defineFunction("f", {}, forever).push("before").op(op::Trace);
    first.push(0).push("f").op(op::CallFunction).op(op::Pop).push("not reached").op(op::Trace);
    EXPECT_FALSE(h.run(first));
    ASSERT_EQ(h.host.stopped.size(), 1u);
    EXPECT_NE(h.host.stopped[0].find("recursion"), std::string::npos) << h.host.stopped[0];
    // The next script, and a function called from it, run with the whole depth again.
    ActionAssembler second;
    ActionAssembler depth;  // function g(n) { return n == 0 ? "deep" : g(n - 1); }
    depth.push("n").op(op::GetVariable).push(0).op(op::Equals2).branchIfTrue("done");
    depth.push("n").op(op::GetVariable).push(1).op(op::Subtract).push(1).push("g");
    depth.op(op::CallFunction).op(op::Return);
    depth.label("done").push("deep").op(op::Return);
    second.defineFunction("g", {"n"}, depth).push(30).push(1).push("g").op(op::CallFunction);
    second.op(op::Trace);
    EXPECT_TRUE(h.run(second));
    EXPECT_EQ(h.traceText(), "before|deep");
}

}  // namespace
