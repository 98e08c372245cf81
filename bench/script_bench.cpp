// The script rows of bench/run.sh: the same five algorithms on the second machine (compiled
// from bench/scripts/Bench.hx with haxe), on the first machine (assembled here with the movie
// builder) and in C++ (script_floor.cpp, -O2). Each benchmark checks its result against C++.
//
//   script_bench [--benchmark_filter=...]   SCRIPT_BENCH_MOVIE=bench.swf to skip compiling
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "ActionAssembler.h"
#include "HeapPolicy.h"
#include "avm1/TimelineHost.h"
#include "avm2/MovieScripts.h"
#include "script_floor.h"
#include "stage/Player.h"

namespace {

using builder::ActionAssembler;
using builder::Register;
namespace op = builder::op;

// The name is both the benchmark row's suffix and the function called in the scripts, so it must
// match the definitions in Bench.hx and in the assembled movie.
struct Workload {
    const char* name;
    int size;
    double (*floor)(int);
};

// fib and strings return int, so a lambda widens their result to the double that `floor` returns.
const Workload kWorkloads[] = {
    {"fib", 24, [](int n) { return double(script_floor::fib(n)); }},
    {"numeric", 1000000, script_floor::numeric},
    {"sort", 20000, script_floor::sort},
    {"strings", 20000, [](int n) { return double(script_floor::strings(n)); }},
    {"fields", 200000, script_floor::fields},
};

void checkResult(benchmark::State& state, const Workload& w, double got) {
    const double want = w.floor(w.size);
    // The first machine's trace prints 15 significant digits.
    if (!(std::abs(got - want) <= 1e-9 * std::max(1.0, std::abs(want))))
        state.SkipWithError(
            ("result " + std::to_string(got) + ", C++ says " + std::to_string(want)).c_str());
}

// --- the second machine -------------------------------------------------------------------------

std::vector<uint8_t> benchMovie() {
    std::filesystem::path path;
    if (const char* given = std::getenv("SCRIPT_BENCH_MOVIE")) {
        path = given;
    } else {
        path = std::filesystem::temp_directory_path() / "script-bench.swf";
        const std::string command = "cd '" SWFSHELL_BENCH_SCRIPTS_DIR
                                    "' && haxe -main Bench -swf '" +
                                    path.string() + "' -swf-version 10 -D dontWaitStage";
        // A failed compile gives an empty vector, as does a file that can't be opened; the caller
        // treats both as having no movie.
        if (std::system(command.c_str()) != 0) return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

swf::avm2::MovieScripts& secondMachine() {
    // Built on the first call and then shared by the Avm2 rows, so compiling and loading stay
    // outside their timed loops, and a filter that leaves those rows out needs no haxe.
    static auto scripts = [] {
        auto bytes = benchMovie();
        if (bytes.empty()) {
            std::cerr << "script_bench: no movie for the second machine\n";
            std::exit(1);
        }
        auto s = std::make_unique<swf::avm2::MovieScripts>(
            swf::Movie::read(swf::MovieFile::parse(std::move(bytes))));
        s->enterFrame(0);
        return s;
    }();
    return *scripts;
}

void Avm2(benchmark::State& state, const Workload& w) {
    auto& scripts = secondMachine();
    auto& m = scripts.machine();
    const swf::avm2::Value cls = m.definitionByName(u"Bench");
    const auto name = swf::avm2::Name::publicName(m.names().atom(w.name));
    const swf::avm2::Value args[] = {swf::avm2::Value::integer(w.size)};
    double result = 0;
    for (auto _ : state) {
        // The clock restart and the collection are both inside the timed loop, so each iteration
        // pays for clearing up its garbage instead of leaving it to the next.
        m.startScriptClock();
        result = m.toNumber(m.callProperty(cls, name, args));
        scripts.collectGarbage();
    }
    checkResult(state, w, result);
}

// --- the first machine
// ----------------------------------------------------------------------------

// Registers: DefineFunction2 with this, arguments and super suppressed, parameters from 1.
constexpr uint16_t kPlain = 0x2A;

// Leaves the stack as it found it: storeRegister keeps the value on the stack, so the Pop must
// follow. Starting from k = 1 the values run 149, 11249, 57305.
ActionAssembler& lcg(ActionAssembler& a, uint8_t k) {  // k = (k * 75 + 74) % 65537
    return a.push(Register{k})
        .push(75)
        .op(op::Multiply)
        .push(74)
        .op(op::Add2)
        .push(65537)
        .op(op::Modulo)
        .storeRegister(k)
        .op(op::Pop);
}

// for (i = 0; i < limit; i++) body, with i and limit in registers.
ActionAssembler& loop(ActionAssembler& a, const std::string& id, uint8_t i, uint8_t limit,
                      const ActionAssembler& body) {
    // The labels are `id` and `id` + "end", so two loops in one assembler need different ids. The
    // limit register is read again on every pass, and i equals the limit afterwards if it started
    // below it.
    a.push(0).storeRegister(i).op(op::Pop).label(id);
    a.push(Register{i}).push(Register{limit}).op(op::Less2).op(op::Not).branchIfTrue(id + "end");
    // The body is assembled on its own and copied in as bytes, which works because its branches
    // are relative. It must leave the stack balanced, or values pile up with every pass.
    a.bytes(body.build(false));
    a.push(Register{i}).op(op::Increment).storeRegister(i).op(op::Pop).jump(id).label(id + "end");
    return a;
}

// A call takes its operands from the top down as name, argument count, arguments, so they are
// pushed the other way round. The function finds itself through the name "fib" at each level.
ActionAssembler fibFunction() {
    ActionAssembler body;
    body.push(Register{1}).push(2).op(op::Less2).op(op::Not).branchIfTrue("recurse");
    body.push(Register{1}).op(op::Return).label("recurse");
    body.push(Register{1}).push(1).op(op::Subtract).push(1).push("fib").op(op::CallFunction);
    body.push(Register{1}).push(2).op(op::Subtract).push(1).push("fib").op(op::CallFunction);
    body.op(op::Add2).op(op::Return);
    ActionAssembler a;
    return a.defineFunction2("fib", 2, kPlain, {{1, "n"}}, body);
}

// The sum is pushed first and waits under both products until the last Add2. With k starting at 0,
// pass 0 gives k = 74 and adds 37; pass 1 gives k = 5624 and adds 312 - 0.25, making 348.75.
ActionAssembler numericFunction() {  // 1 n, 2 sum, 3 k, 4 i
    ActionAssembler step;
    lcg(step, 3);
    step.push(Register{2}).push(Register{3}).push(1000).op(op::Modulo).push(0.5).op(op::Multiply);
    step.push(Register{4}).push(0.25).op(op::Multiply).op(op::Subtract).op(op::Add2);
    step.storeRegister(2).op(op::Pop);
    ActionAssembler body;
    body.push(0).storeRegister(2).op(op::Pop).push(0).storeRegister(3).op(op::Pop);
    loop(body, "l", 4, 1, step).push(Register{2}).op(op::Return);
    ActionAssembler a;
    return a.defineFunction2("numeric", 5, kPlain, {{1, "n"}}, body);
}

// Returns the smallest plus the largest element, which is right only if the array was really
// sorted; n must be at least 1. For n = 3 the values are 149, 11249 and 57305, and the result is
// 57454.
ActionAssembler sortFunction() {  // 1 n, 2 a, 3 k, 4 i
    ActionAssembler compare;      // (x, y) => x < y ? -1 : x > y ? 1 : 0
    compare.push(Register{1}).push(Register{2}).op(op::Less2).op(op::Not).branchIfTrue("ge");
    compare.push(-1).op(op::Return).label("ge");
    compare.push(Register{1}).push(Register{2}).op(op::Greater).op(op::Not).branchIfTrue("eq");
    compare.push(1).op(op::Return).label("eq").push(0).op(op::Return);
    ActionAssembler fill;
    lcg(fill, 3);
    fill.push(Register{3}).push(1).push(Register{2}).push("push").op(op::CallMethod).op(op::Pop);
    ActionAssembler body;
    body.push(0)
        .op(op::InitArray)
        .storeRegister(2)
        .op(op::Pop)
        .push(1)
        .storeRegister(3)
        .op(op::Pop);
    loop(body, "l", 4, 1, fill);
    // The unnamed function stays on the stack, where it becomes the one argument of the sort call
    // below.
    body.defineFunction2("", 3, kPlain, {{1, "x"}, {2, "y"}}, compare);
    body.push(1).push(Register{2}).push("sort").op(op::CallMethod).op(op::Pop);
    body.push(Register{2}).push(0).op(op::GetMember);
    body.push(Register{2}).push(Register{1}).push(1).op(op::Subtract).op(op::GetMember);
    body.op(op::Add2).op(op::Return);
    ActionAssembler a;
    return a.defineFunction2("sort", 5, kPlain, {{1, "n"}}, body);
}

// The number and the comma are joined first, then appended to s, so each pass makes a short string
// and a longer one. For n = 3 the text is "0,1,2," and the result 6.
ActionAssembler stringsFunction() {  // 1 n, 2 s, 3 i
    ActionAssembler step;
    step.push(Register{2}).push(Register{3}).push(",").op(op::Add2).op(op::Add2);
    step.storeRegister(2).op(op::Pop);
    ActionAssembler body;
    body.push("").storeRegister(2).op(op::Pop);
    loop(body, "l", 3, 1, step);
    body.push(Register{2}).push("length").op(op::GetMember).op(op::Return);
    ActionAssembler a;
    return a.defineFunction2("strings", 4, kPlain, {{1, "n"}}, body);
}

ActionAssembler fieldsFunctions() {
    ActionAssembler point;  // function Point(x, y) { this.x = x; this.y = y; }: 1 this, 2 x, 3 y
    point.push(Register{1}).push("x").push(Register{2}).op(op::SetMember);
    point.push(Register{1}).push("y").push(Register{3}).op(op::SetMember);
    // 1 n, 2 points, 3 sum, 4 i, 5 rounds, 6 r, 7 hundred, 8 p
    ActionAssembler make;
    // Arguments go on in reverse: -i for y first, then i for x. The new object then stays on the
    // stack as the argument of the array's push.
    make.push(0).push(Register{4}).op(op::Subtract).push(Register{4}).push(2).push("Point");
    make.op(op::NewObject).push(1).push(Register{2}).push("push").op(op::CallMethod).op(op::Pop);
    ActionAssembler inner;
    inner.push(Register{2}).push(Register{4}).op(op::GetMember).storeRegister(8).op(op::Pop);
    // The object and the name "x" wait on the stack for SetMember while the new value is worked
    // out above them.
    inner.push(Register{8}).push("x").push(Register{8}).push("x").op(op::GetMember);
    inner.push(Register{8}).push("y").op(op::GetMember).push(0.5).op(op::Multiply).op(op::Add2);
    inner.op(op::SetMember);
    inner.push(Register{3}).push(Register{8}).push("x").op(op::GetMember).op(op::Add2);
    inner.storeRegister(3).op(op::Pop);
    ActionAssembler outer;
    // Register 4 can serve as the index here as well, because the loop that creates the points has
    // finished by then.
    loop(outer, "in", 4, 7, inner);
    ActionAssembler body;
    body.push(0).op(op::InitArray).storeRegister(2).op(op::Pop);
    body.push(0).storeRegister(3).op(op::Pop).push(100).storeRegister(7).op(op::Pop);
    loop(body, "mk", 4, 7, make);
    // Divide yields a fraction, so ToInteger is needed to match the integer division in C++: n =
    // 250 gives 2 rounds, and 200000 gives 2000.
    body.push(Register{1}).push(100).op(op::Divide).op(op::ToInteger).storeRegister(5).op(op::Pop);
    loop(body, "out", 6, 5, outer);
    body.push(Register{3}).op(op::Return);
    ActionAssembler a;
    // 0x29 preloads `this` instead of suppressing it, which moves the parameters up to registers 2
    // and 3. Both functions go into the same assembler, so `fields` finds Point by name when it
    // runs.
    a.defineFunction2("Point", 4, 0x29, {{2, "x"}, {3, "y"}}, point);  // this in register 1
    return a.defineFunction2("fields", 9, kPlain, {{1, "n"}}, body);
}

// Every movie defines all the functions and calls just the one the row measures. Its result leaves
// the movie as trace text.
std::vector<uint8_t> firstMachineMovie(const Workload& w) {
    ActionAssembler a;
    a.bytes(fibFunction().build(false));
    a.bytes(numericFunction().build(false));
    a.bytes(sortFunction().build(false));
    a.bytes(stringsFunction().build(false));
    a.bytes(fieldsFunctions().build(false));
    // trace(NAME(size))
    a.push(w.size).push(1).push(w.name).op(op::CallFunction).op(op::Trace);
    builder::MovieBuilder movie({.version = 8});
    builder::addDoAction(movie, a);
    movie.showFrame();
    return movie.build();
}

// Unlike the Avm2 rows, each iteration loads the movie and creates a new host, so the time
// includes parsing, defining the functions and teardown. The trace handler must be set before the
// scripts run. Text that isn't a number, or no trace at all, leaves 0, which matches none of the
// expected results.
void Avm1(benchmark::State& state, const Workload& w) {
    const auto bytes = firstMachineMovie(w);
    double result = 0;
    for (auto _ : state) {
        auto player = swf::Player::load(bytes);
        swf::avm::TimelineHost scripts(*player);
        scripts.onTrace = [&](const std::string& line) {
            result = std::strtod(line.c_str(), nullptr);
        };
        scripts.runQueuedScripts();
    }
    checkResult(state, w, result);
}

// Has no result check, as this is the function the other two are checked against.
void Cpp(benchmark::State& state, const Workload& w) {
    double result = 0;
    for (auto _ : state) {
        result = w.floor(w.size);
        benchmark::DoNotOptimize(result);
    }
}

// Runs during static initialisation, so the rows are registered before main starts. Rows are
// grouped by workload, which puts the three versions of an algorithm next to each other in the
// output.
const bool registered = [] {
    // The scripts run under the shell's heap policy.
    KeepHeapTopForReuse();
    for (const Workload& w : kWorkloads) {
        benchmark::RegisterBenchmark((std::string("Avm2/") + w.name).c_str(), Avm2, w)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Avm1/") + w.name).c_str(), Avm1, w)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Cpp/") + w.name).c_str(), Cpp, w)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
