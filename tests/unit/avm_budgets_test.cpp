// Scripts that ask for more than the machine has: failed allocations, the heap and time budgets,
// the ScriptLimits tag, comparisons that must not redo their work, and memory that comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "avm1/TimelineHost.h"
#include "avm_test_host.h"
#include "model/Limits.h"
#include "model/Movie.h"
#include "stage/Player.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

// Limits whose clock stands still: what these tests count must not depend on the machine's speed
// (a loaded machine would otherwise reach the real 15 s budget first).
swf::avm::Limits stillClock(swf::avm::Limits limits = {}) {
    limits.clock = [] { return std::chrono::steady_clock::time_point(); };
    return limits;
}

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

// A clock that stands still until the script traces "tick", then moves one second per reading:
// what a script builds before the tick costs no time.
class TickingHost : public avmtest::FakeHost {
public:
    bool running = false;
    int seconds = 0;
    swf::avm::Limits::Clock clock() {
        return [this] {
            if (running) ++seconds;
            return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds));
        };
    }
    void trace(const std::string& text) override {
        if (text == "tick") running = true;
        FakeHost::trace(text);
    }
};

// object.name(args) with the arguments already pushed last-first; leaves the result.
ActionAssembler& callMethod(ActionAssembler& a, const std::string& object, const std::string& name,
                            int argc) {
    return a.push(argc).push(object).op(op::GetVariable).push(name).op(op::CallMethod);
}

// s = "x" doubled `doublings` times.
void buildString(ActionAssembler& a, int doublings) {
    a.push("s").push("x").op(op::SetVariable).push("k").push(0).op(op::SetVariable);
    a.label("double").push("s").push("s").op(op::GetVariable).push("s").op(op::GetVariable);
    a.op(op::Add2).op(op::SetVariable);
    a.push("k").push("k").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.push("k").op(op::GetVariable).push(doublings).op(op::Less2).branchIfTrue("double");
}

TEST(AvmBudgets, LongBuiltInsReadTheClockAndStopInsideOneAction) {
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> work;
    };
    const std::vector<Case> cases = {
        {"split", [](ActionAssembler& a) { callMethod(a.push(""), "s", "split", 1).op(op::Pop); }},
        {"join", [](ActionAssembler& a) { callMethod(a.push("-"), "a", "join", 1).op(op::Pop); }},
        {"sort", [](ActionAssembler& a) { callMethod(a, "a", "sort", 0).op(op::Pop); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickingHost host;
        swf::avm::Interpreter vm(host, 6, swf::avm::Limits{.clock = host.clock()});
        auto root = std::make_shared<avmtest::FakeClip>("", host.log);
        host.levels[0] = root;
        ActionAssembler a;
        buildString(a, 17);  // 128 Ki characters, then an array of as many elements
        a.push("a");
        callMethod(a.push(""), "s", "split", 1).op(op::SetVariable);
        a.push("tick").op(op::Trace);
        c.work(a);
        a.push("after").op(op::Trace);
        EXPECT_FALSE(vm.runActions(a.build(), root));
        ASSERT_EQ(host.stopped.size(), 1u);
        EXPECT_NE(host.stopped[0].find("longer than 15 s"), std::string::npos) << host.stopped[0];
        vm.newFrame();
        ActionAssembler next;
        next.push("next").op(op::Trace);
        EXPECT_TRUE(vm.runActions(next.build(), root));
        EXPECT_EQ(host.traces, (std::vector<std::string>{"tick", "next"}));
    }
}

TEST(AvmBudgets, AScriptRunningLongGivesTheHostItsMomentsAndStopsWhenTheHostCloses) {
    avmtest::FakeHost host;
    // A hundredth of a second per reading of the clock.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    swf::avm::Interpreter vm(host, 6, swf::avm::Limits{.clock = [now] {
                                 return *now += std::chrono::milliseconds(10);
                             }});
    std::vector<double> moments;
    vm.setLongScriptAnswer([&] {
        moments.push_back(std::chrono::duration<double>(now->time_since_epoch()).count());
        return moments.size() == 3;  // the third moment hears a close request
    });
    auto root = std::make_shared<avmtest::FakeClip>("", host.log);
    host.levels[0] = root;
    ActionAssembler endless;
    endless.label("top").jump("top");
    EXPECT_FALSE(vm.runActions(endless.build(), root));
    ASSERT_EQ(moments.size(), 3u);
    // None in the frame's first quarter second, then a twentieth of a second apart at least.
    EXPECT_GE(moments[0], swf::LongScriptWatch::kAfterSeconds);
    EXPECT_GE(moments[1] - moments[0], swf::LongScriptWatch::kEverySeconds);
    ASSERT_EQ(host.stopped.size(), 1u);
    EXPECT_NE(host.stopped[0].find("the player is closing"), std::string::npos) << host.stopped[0];
    // Short scripts of later frames still run.
    vm.newFrame();
    ActionAssembler next;
    next.push("next").op(op::Trace);
    EXPECT_TRUE(vm.runActions(next.build(), root));
    EXPECT_EQ(host.traces, std::vector<std::string>{"next"});
}

// The hostile case of a few slow actions: each copies a mebibyte, so counting actions alone
// would let the loop run for thousands of rounds between two readings of the clock.
TEST(AvmBudgets, CopyingTextReadsTheClockWithinFewActions) {
    TickingHost host;
    swf::avm::Interpreter vm(host, 6, swf::avm::Limits{.clock = host.clock()});
    auto root = std::make_shared<avmtest::FakeClip>("", host.log);
    host.levels[0] = root;
    ActionAssembler a;
    buildString(a, 20);  // 1 MiB
    a.push("rounds").push(0).op(op::SetVariable).push("tick").op(op::Trace);
    a.label("copy").push("t").push("s").op(op::GetVariable).push("s").op(op::GetVariable);
    a.op(op::Add2).op(op::SetVariable);
    a.push("rounds").push("rounds").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.jump("copy");
    EXPECT_FALSE(vm.runActions(a.build(), root));
    ASSERT_EQ(host.stopped.size(), 1u);
    EXPECT_NE(host.stopped[0].find("longer than 15 s"), std::string::npos) << host.stopped[0];
    const double rounds = vm.toNumber(vm.getMember(vm.clipObject(root), "rounds"));
    EXPECT_GT(rounds, 0);
    EXPECT_LT(rounds, 100);  // 2 MiB copied per round: about one reading per round
}

TEST(AvmBudgets, ScriptLimitsValuesBecomeTheInterpretersLimits) {
    using std::chrono::seconds;
    struct Case {
        uint16_t depth, timeout;
        int callDepth;
        std::chrono::milliseconds frameTime;
    };
    const std::vector<Case> cases = {
        {10, 1, 10, seconds(1)},
        {256, 15, 256, seconds(15)},
        {65535, 20, swf::avm::Limits::kMaxCallDepth, seconds(20)},
        {100, 0, 100, seconds(15)},     // no time-out given: the default
        {100, 3600, 100, seconds(60)},  // an hour holds the player for a minute at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.timeout));
        const auto limits = swf::avm::Limits::fromScriptLimits(c.depth, c.timeout);
        EXPECT_EQ(limits.maxCallDepth, c.callDepth);
        EXPECT_EQ(limits.frameTime, c.frameTime);
    }
}

TEST(AvmBudgets, TheScriptLimitsTagSetsTheRecursionDepthOfTheMovie) {
    struct Case {
        uint8_t depth[2], timeout[2];
        int minReached, maxReached;
        std::chrono::milliseconds frameTime;
    };
    const std::vector<Case> cases = {
        {{10, 0}, {2, 0}, 10, 10, std::chrono::seconds(2)},
        // Deeper than the default, never deeper than 1000 levels nor than the native stack holds
        // (in a debug or sanitizer build that comes first).
        {{0xFF, 0xFF}, {15, 0}, 100, 1000, std::chrono::seconds(15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxReached);
        builder::MovieBuilder m({.version = 7});
        m.rawTag(65, {c.depth[0], c.depth[1], c.timeout[0], c.timeout[1]});
        ActionAssembler f;  // depth = depth + 1; f()
        f.push("depth").push("depth").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
        f.push(0).push("f").op(op::CallFunction);
        ActionAssembler recurse, report;
        recurse.push("depth").push(0).op(op::SetVariable).defineFunction("f", {}, f);
        recurse.push(0).push("f").op(op::CallFunction);
        report.push("depth").op(op::GetVariable).op(op::Trace);
        builder::addDoAction(m, recurse);
        builder::addDoAction(m, report);
        m.showFrame();
        auto player = swf::Player::load(m.build());
        ASSERT_TRUE(player->movie().scriptLimits());
        EXPECT_EQ(player->movie().scriptLimits()->maxRecursionDepth,
                  c.depth[0] | (c.depth[1] << 8));
        EXPECT_EQ(player->movie().scriptLimits()->timeoutSeconds,
                  c.timeout[0] | (c.timeout[1] << 8));
        swf::avm::TimelineHost scripts(*player);
        std::vector<std::string> traces;
        scripts.onTrace = [&](const std::string& t) { traces.push_back(t); };
        scripts.runQueuedScripts();
        ASSERT_EQ(traces.size(), 1u);
        const int reached = std::stoi(traces[0]);
        EXPECT_GE(reached, c.minReached);
        EXPECT_LE(reached, c.maxReached);
        EXPECT_EQ(scripts.interpreter().limits().frameTime, c.frameTime);
    }
}

// An array `a` of `count` objects whose keys `k` are a permutation of 1000000 + 0..count-1, and
// an array `b` of wrappers {key: element}. The elements' toString (function() { conversions++;
// return this.k; }) counts the conversions in _root.conversions.
void buildCountedElements(ActionAssembler& a, int count) {
    ActionAssembler toString;
    toString.push("conversions").push("conversions").op(op::GetVariable).op(op::Increment);
    toString.op(op::SetVariable);
    toString.push("this").op(op::GetVariable).push("k").op(op::GetMember).op(op::Return);
    auto newObject = [&](const char* var, const char* ctor) {
        a.push(var).push(0).push(ctor).op(op::NewObject).op(op::SetVariable);
    };
    auto get = [&](const char* var) -> ActionAssembler& { return a.push(var).op(op::GetVariable); };
    newObject("proto", "Object");
    get("proto").push("toString").defineFunction("", {}, toString).op(op::SetMember);
    newObject("a", "Array");
    newObject("b", "Array");
    a.push("i").push(0).op(op::SetVariable);
    a.label("fill");
    newObject("e", "Object");
    get("e").push("__proto__");
    get("proto").op(op::SetMember);
    get("e").push("k");
    get("i").push(7919).op(op::Multiply).push(count).op(op::Modulo).push(1000000).op(op::Add2);
    a.op(op::SetMember);
    newObject("o", "Object");
    get("o").push("key");
    get("e").op(op::SetMember);
    get("e").push(1);
    get("a").push("push").op(op::CallMethod).op(op::Pop);
    get("o").push(1);
    get("b").push("push").op(op::CallMethod).op(op::Pop);
    a.push("i");
    get("i").op(op::Increment).op(op::SetVariable);
    get("i").push(count).op(op::Less2).branchIfTrue("fill");
    a.push("conversions").push(0).op(op::SetVariable);
}

// The key of each element of the array `name`, reached through `path` (member names).
std::vector<double> keysOf(avmtest::Harness& h, const std::string& name,
                           const std::vector<std::string>& path) {
    std::vector<double> keys;
    auto* array = dynamic_cast<swf::avm::ArrayObject*>(h.value(name).asObject());
    if (!array) return keys;
    for (swf::avm::Value e : array->elements) {
        for (const auto& member : path) e = h.vm.getMember(e, member);
        keys.push_back(h.vm.toNumber(e));
    }
    return keys;
}

TEST(AvmBudgets, SortsConvertEachElementOnceAndStillSort) {
    constexpr int kCount = 500;
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> sort;
        const char* array;
        std::vector<std::string> path;
        bool descending;
    };
    const std::vector<Case> cases = {
        {"sort", [](ActionAssembler& a) { callMethod(a, "a", "sort", 0); }, "a", {"k"}, false},
        {"sort case-insensitive descending",
         [](ActionAssembler& a) { callMethod(a.push(1 | 2), "a", "sort", 1); },
         "a",
         {"k"},
         true},
        {"sort numeric",
         [](ActionAssembler& a) { callMethod(a.push(16), "a", "sort", 1); },
         "a",
         {"k"},
         false},
        {"sortOn",
         [](ActionAssembler& a) { callMethod(a.push("key"), "b", "sortOn", 1); },
         "b",
         {"key", "k"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        avmtest::Harness h(6, stillClock());
        ActionAssembler a;
        buildCountedElements(a, kCount);
        c.sort(a);
        a.op(op::Pop);
        ASSERT_TRUE(h.run(a)) << (h.host.stopped.empty() ? "" : h.host.stopped[0]);
        EXPECT_EQ(h.var("conversions"), std::to_string(kCount));
        std::vector<double> expected;
        for (int i = 0; i < kCount; ++i) expected.push_back(1000000 + i);
        if (c.descending) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(keysOf(h, c.array, c.path), expected);
    }
}

TEST(AvmBudgets, SortingComparesOnlyNLogNTimes) {
    constexpr int kCount = 1000;
    avmtest::Harness h(6, stillClock());
    ActionAssembler compare, a;  // function(x, y) { comparisons++; return x.k - y.k; }
    compare.push("comparisons").push("comparisons").op(op::GetVariable).op(op::Increment);
    compare.op(op::SetVariable);
    compare.push("x").op(op::GetVariable).push("k").op(op::GetMember);
    compare.push("y").op(op::GetVariable).push("k").op(op::GetMember).op(op::Subtract);
    compare.op(op::Return);
    buildCountedElements(a, kCount);
    a.push("comparisons").push(0).op(op::SetVariable);
    a.defineFunction("", {"x", "y"}, compare);
    callMethod(a, "a", "sort", 1).op(op::Pop);
    ASSERT_TRUE(h.run(a)) << (h.host.stopped.empty() ? "" : h.host.stopped[0]);
    const double comparisons = h.vm.toNumber(h.value("comparisons"));
    EXPECT_GT(comparisons, kCount - 1);
    EXPECT_LE(comparisons, kCount * 10);  // n log2 n, log2 1000 < 10
    std::vector<double> expected;
    for (int i = 0; i < kCount; ++i) expected.push_back(1000000 + i);
    EXPECT_EQ(keysOf(h, "a", {"k"}), expected);
}

// The hostile case of strings kept in an array: s is 8 MiB, pushed into an array for ever.
TEST(AvmBudgets, StringsKeptInAnArrayStopAtTheHeapBudgetAndComeBackWhenDropped) {
    constexpr size_t kBudget = size_t{64} << 20;
    avmtest::Harness h(6, stillClock({.heapBytes = kBudget}));
    ASSERT_TRUE(h.run(ActionAssembler()));
    const size_t baseline = h.vm.heapBytes();
    ActionAssembler a;
    buildString(a, 23);  // 8 MiB
    a.push("a").push(0).push("Array").op(op::NewObject).op(op::SetVariable);
    a.label("keep").push("s").op(op::GetVariable);
    callMethod(a, "a", "push", 1).op(op::Pop).jump("keep");
    EXPECT_FALSE(h.run(a));
    ASSERT_EQ(h.host.stopped.size(), 1u);
    EXPECT_NE(h.host.stopped[0].find("budget of 64 MiB"), std::string::npos) << h.host.stopped[0];
    EXPECT_LE(h.vm.heapBytes(), kBudget);
    EXPECT_GT(h.vm.heapBytes(), kBudget / 2);

    // The next frame drops the array: its memory is back at once.
    h.vm.newFrame();
    ActionAssembler drop;
    drop.push("a").op(op::Delete2).op(op::Pop).push("s").op(op::Delete2).op(op::Pop);
    drop.push("dropped").op(op::Trace);
    EXPECT_TRUE(h.run(drop));
    EXPECT_EQ(h.traceText(), "dropped");
    EXPECT_LT(h.vm.heapBytes(), baseline + (size_t{1} << 20));
}

// The hostile case of functions defined in a loop: each is a cycle (the function and its
// prototype), so the loop fills the heap with garbage that only the collector frees. The
// heap budget reclaims it in the middle of the frame; the loop ends by its action count.
TEST(AvmBudgets, FunctionsDefinedInALoopAreReclaimedWithinTheFrame) {
    constexpr size_t kBudget = size_t{4} << 20;
    avmtest::Harness h(6, stillClock({.actionsPerFrame = 200'000, .heapBytes = kBudget}));
    ActionAssembler body;
    body.push("n").op(op::GetVariable).op(op::Return);
    ActionAssembler a;
    a.label("define").push("f").defineFunction("", {"n"}, body).op(op::SetVariable).jump("define");
    EXPECT_FALSE(h.run(a));
    ASSERT_EQ(h.host.stopped.size(), 1u);
    EXPECT_NE(h.host.stopped[0].find("action budget"), std::string::npos) << h.host.stopped[0];
    EXPECT_LE(h.vm.heapBytes(), kBudget);
}

// Cycles of each kind a movie makes, made and dropped: the collector frees every object the
// first script made.
TEST(AvmBudgets, CyclesAreReclaimedOnceTheMovieDropsThem) {
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> make;
    };
    ActionAssembler empty, returnSelf, makeClosure;
    returnSelf.push("self").op(op::GetVariable).op(op::Return);
    // function make() { var self = function() { return self; }; return self; }
    makeClosure.push("self").defineFunction("", {}, returnSelf).op(op::DefineLocal);
    makeClosure.push("self").op(op::GetVariable).op(op::Return);
    const std::vector<Case> cases = {
        {"a function and its prototype",
         [&](ActionAssembler& a) {
             a.push("x").defineFunction("", {}, empty).op(op::SetVariable);
         }},
        {"a closure over its own activation",
         [&](ActionAssembler& a) {
             a.defineFunction("make", {}, makeClosure).push("x").push(0).push("make");
             a.op(op::CallFunction).op(op::SetVariable).push("make").op(op::Delete2).op(op::Pop);
         }},
        {"objects pointing at each other",
         [](ActionAssembler& a) {
             a.push("x").push(0).push("Object").op(op::NewObject).op(op::SetVariable);
             a.push("y").push(0).push("Array").op(op::NewObject).op(op::SetVariable);
             a.push("x").op(op::GetVariable).push("y").push("y").op(op::GetVariable);
             a.op(op::SetMember);
             a.push("y").op(op::GetVariable).push(0).push("x").op(op::GetVariable);
             a.op(op::SetMember);
             a.push("y").op(op::Delete2).op(op::Pop);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        avmtest::Harness h(6, stillClock());
        ASSERT_TRUE(h.run(ActionAssembler()));
        h.vm.collectGarbage();
        const size_t baseline = h.vm.aliveObjects();
        ActionAssembler make, drop;
        c.make(make);
        drop.push("x").op(op::Delete2).op(op::Pop);
        ASSERT_TRUE(h.run(make));
        ASSERT_TRUE(h.run(drop));
        EXPECT_GT(h.vm.aliveObjects(), baseline);  // a cycle: counting references alone keeps it
        EXPECT_GT(h.vm.collectGarbage(), 0u);
        EXPECT_EQ(h.vm.aliveObjects(), baseline);
    }
}

TEST(AvmBudgets, AClipAndItsHandlerGoTogetherWhenTheClipIsGone) {
    avmtest::Harness h(6, stillClock());
    auto child = h.root->add("child");
    ASSERT_TRUE(h.run(ActionAssembler()));
    h.vm.collectGarbage();
    const size_t baseline = h.vm.aliveObjects();
    ActionAssembler handler, a;  // child.onEnterFrame = function() { return this; }
    handler.push("this").op(op::GetVariable).op(op::Return);
    a.push("child").op(op::GetVariable).push("onEnterFrame").defineFunction("", {}, handler);
    a.op(op::SetMember);
    ASSERT_TRUE(h.run(a));
    h.vm.collectGarbage();
    EXPECT_GT(h.vm.aliveObjects(), baseline);  // the clip is alive: so is its handler
    h.root->removeChild(child.get());
    child.reset();
    EXPECT_GT(h.vm.collectGarbage(), 0u);
    EXPECT_EQ(h.vm.aliveObjects(), baseline);
}

// A movie that makes and drops closures every frame keeps a flat heap: the collection at the
// frame boundary takes back what the frames before made.
TEST(AvmBudgets, AClosurePerFrameKeepsTheHeapFlat) {
    avmtest::Harness h(6, stillClock());
    ActionAssembler counter, make, frame;
    counter.push("n").push("n").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    counter.push("n").op(op::GetVariable).op(op::Return);
    make.push("n").push(0).op(op::DefineLocal).defineFunction("", {}, counter).op(op::Return);
    // for (i = 0; i < 500; i++) { c = make(); c(); }
    frame.defineFunction("make", {}, make).push("i").push(0).op(op::SetVariable);
    frame.label("loop").push("c").push(0).push("make").op(op::CallFunction).op(op::SetVariable);
    frame.push(0).push("c").op(op::CallFunction).op(op::Pop);
    frame.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    frame.push("i").op(op::GetVariable).push(500).op(op::Less2).branchIfTrue("loop");
    std::vector<size_t> alive;
    for (int f = 0; f < 40; ++f) {
        h.vm.newFrame();
        ASSERT_TRUE(h.run(frame));
        alive.push_back(h.vm.aliveObjects());
    }
    // 500 closures a frame make about 2500 objects; without the collector 40 frames keep them all.
    const size_t firstPeak = *std::max_element(alive.begin(), alive.begin() + 10);
    const size_t laterPeak = *std::max_element(alive.begin() + 10, alive.end());
    EXPECT_LE(laterPeak, firstPeak + firstPeak / 10);
}

// A goto walks frames: forward it applies each frame in between, back it rebuilds from the first.
// Jumping to and fro in a loop costs what the walks cost, counted as actions, so a loop over a
// long timeline spends the frame's budget after a few jumps, while one between neighbouring
// frames runs to its end. Frame 1 holds the loop; the jumps never land on it.
TEST(AvmBudgets, SeekingAcrossALongTimelineSpendsTheBudgetByTheFramesWalked) {
    struct Case {
        const char* name;
        int there, back;  // 1-based frames the loop jumps between
        int minJumps, maxJumps;
    };
    constexpr int kFrames = 2000, kLoops = 1000;
    const Case cases[] = {
        {"neighbouring frames", 3, 4, kLoops, kLoops},
        // Each round trip walks about 2000 frames of a budget of 100,000.
        {"the ends of the timeline", kFrames, 2, 10, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder::MovieBuilder m({.version = 7});
        ActionAssembler a;  // for (i = 0; i < kLoops; i++) { trace(i); gotoAndStop(there); ... }
        a.push("i").push(0).op(op::SetVariable);
        a.label("loop").push("i").op(op::GetVariable).op(op::Trace);
        a.push(c.there).gotoFrame2(false).push(c.back).gotoFrame2(false);
        a.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
        a.push("i").op(op::GetVariable).push(kLoops).op(op::Less2).branchIfTrue("loop");
        builder::addDoAction(m, a);
        for (int f = 0; f < kFrames; ++f) m.showFrame();
        auto player = swf::Player::load(m.build());
        swf::avm::TimelineHost scripts(*player, stillClock({.actionsPerFrame = 100'000}));
        int jumps = 0;
        scripts.onTrace = [&](const std::string&) { ++jumps; };
        scripts.runQueuedScripts();
        EXPECT_GE(jumps, c.minJumps);
        EXPECT_LE(jumps, c.maxJumps);
    }
}

// A script stopped again and again in one frame (a loop calling a broken handler) is reported
// once a frame, not once a call.
TEST(AvmBudgets, AStopIsReportedOnceAFrameHoweverOftenItHappens) {
    avmtest::Harness h(6, stillClock());
    ActionAssembler body, recurse;
    body.push(0).push("f").op(op::CallFunction);
    recurse.defineFunction("f", {}, body).push(0).push("f").op(op::CallFunction);
    for (int frame = 0; frame < 2; ++frame) {
        h.vm.newFrame();
        for (int run = 0; run < 3; ++run) EXPECT_FALSE(h.run(recurse));
    }
    ASSERT_EQ(h.host.stopped.size(), 2u);
    EXPECT_NE(h.host.stopped[0].find("recursion"), std::string::npos) << h.host.stopped[0];
    EXPECT_EQ(h.host.stopped[1], h.host.stopped[0]);
}

// Each goto queues its frame's scripts to run after the script that jumped; a loop of jumps
// between two scripted frames stops queueing at the limit instead of filling the memory.
TEST(AvmBudgets, JumpsBetweenScriptedFramesQueueUpToTheLimit) {
    constexpr int kRoundTrips = 40'000;  // 80,000 jumps, more than the limit
    builder::MovieBuilder m({.version = 7});
    ActionAssembler jumps, frame;
    jumps.push("i").push(0).op(op::SetVariable);
    jumps.label("loop").push(2).gotoFrame2(false).push(3).gotoFrame2(false);
    jumps.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    jumps.push("i").op(op::GetVariable).push(kRoundTrips).op(op::Less2).branchIfTrue("loop");
    frame.push("ran").op(op::Trace);
    builder::addDoAction(m, jumps);
    m.showFrame();
    for (int f = 2; f <= 3; ++f) {
        builder::addDoAction(m, frame);
        m.showFrame();
    }
    auto player = swf::Player::load(m.build());
    swf::avm::TimelineHost scripts(*player, stillClock());
    size_t ran = 0;
    scripts.onTrace = [&](const std::string&) { ++ran; };
    scripts.runQueuedScripts();
    EXPECT_EQ(ran, swf::limits::kQueuedScripts);
}

}  // namespace
