// Timers: setInterval and setTimeout call back on the host's clock, with a function or an
// object's method and the extra arguments, until cleared; a timer runs at most once per step.
#include <gtest/gtest.h>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

TEST(AvmTimers, IntervalsAndTimeoutsCallBackWhenDueUntilCleared) {
    avmtest::Harness h(6);
    h.host.now = 1000;
    ActionAssembler tick;  // function (word) { trace(word) }
    tick.push("word").op(op::GetVariable).op(op::Trace);
    ActionAssembler a;
    a.defineFunction("tick", {"word"}, tick);
    // every = setInterval(tick, 100, "interval")
    a.push("every").push("interval").push(100).push("tick").op(op::GetVariable).push(3);
    a.push("setInterval").op(op::CallFunction).op(op::SetVariable);
    // setTimeout(tick, 150, "timeout")
    a.push("timeout").push(150).push("tick").op(op::GetVariable).push(3).push("setTimeout");
    a.op(op::CallFunction).op(op::Pop);
    // o = {m: tick}; setInterval(o, "m", 300, "method")
    a.push("o").push("m").push("tick").op(op::GetVariable).push(1).op(op::InitObject);
    a.op(op::SetVariable);
    a.push("method").push(300).push("m").push("o").op(op::GetVariable).push(4);
    a.push("setInterval").op(op::CallFunction).op(op::Pop);
    ASSERT_TRUE(h.run(a));
    struct Step {
        double now;
        std::string traces;
    };
    const Step steps[] = {
        {1050, ""},
        {1100, "interval"},
        {1160, "timeout"},
        {1199, ""},
        {1700, "interval|method"},  // late: each timer once, not once per interval
                                    // missed
        {1710, ""},
        {1800, "interval"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        h.host.traces.clear();
        h.host.now = s.now;
        h.vm.runTimers();
        EXPECT_EQ(h.traceText(), s.traces);
    }
    // clearInterval(every): the method's interval is left.
    ActionAssembler clear;
    clear.push("every").op(op::GetVariable).push(1).push("clearInterval").op(op::CallFunction);
    clear.op(op::Pop);
    ASSERT_TRUE(h.run(clear));
    h.host.traces.clear();
    h.host.now = 2100;
    h.vm.runTimers();
    EXPECT_EQ(h.traceText(), "method");
    EXPECT_TRUE(h.vm.hasTimers());
}

}  // namespace
