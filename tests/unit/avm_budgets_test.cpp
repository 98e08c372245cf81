// Scripts that ask for more than the machine has: failed allocations, the heap and time budgets,
// the ScriptLimits tag, comparisons that must not redo their work, and memory that comes back.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

// A host whose trace fails the way an allocation fails, once, for the text "boom".
class FailingHost : public avmtest::FakeHost {
public:
    std::function<void()> fail;
    void trace(const std::string& text) override {
        if (text == "boom" && fail) std::exchange(fail, nullptr)();
        FakeHost::trace(text);
    }
};

TEST(AvmBudgets, AFailedAllocationStopsTheScriptAndTheNextOneRuns) {
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"length_error", [] { throw std::length_error("vector"); }},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        FailingHost host;
        host.fail = failure;
        swf::avm::Interpreter vm(host, 6);
        auto root = std::make_shared<avmtest::FakeClip>("", host.log);
        host.levels[0] = root;
        ActionAssembler a;
        a.push("before").op(op::Trace).push("boom").op(op::Trace).push("after").op(op::Trace);
        EXPECT_FALSE(vm.runActions(a.build(), root));
        ASSERT_EQ(host.stopped.size(), 1u);
        EXPECT_NE(host.stopped[0].find("out of memory"), std::string::npos);
        ActionAssembler next;
        next.push("next").op(op::Trace);
        EXPECT_TRUE(vm.runActions(next.build(), root));
        EXPECT_EQ(host.traces, (std::vector<std::string>{"before", "next"}));
    }
}

}  // namespace
