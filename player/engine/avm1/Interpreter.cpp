/*
 * Executes action bytecode and calls script methods for the timeline, while holding scripts to
 * limits on time, actions, stack and memory. Entries from outside go through guarded, which starts
 * the frame's clock, runs the body and turns a stop or an uncaught script exception into a false
 * result. Inside, run reads one action after another and execute carries it out, telling run
 * through a Completion whether to go on, jump or return. Budgets are shared by all scripts of a
 * frame, so newFrame has to be called between frames; once a budget is spent, later entries are
 * refused until then.
 */
#include "avm1/Interpreter.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>

#include "avm1/Activation.h"
#include "avm1/NativeStack.h"

namespace swf::avm {

void Host::scriptStopped(const std::string& reason) {
    std::cerr << "swfshell: " << reason << '\n';
}

namespace {
// Actions (or units of built-in work) between two readings of the clock: a few microseconds of
// work for the cheapest actions, so reading the clock costs nothing that shows.
constexpr size_t kWorkPerClockReading = 4096;
}  // namespace

Limits Limits::fromScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds) {
    Limits limits;
    // The movie can lower the call depth but not raise it above kMaxCallDepth. Its timeout is
    // capped in the same way, and a timeout of 0 keeps the default frame time.
    limits.maxCallDepth = std::min<int>(maxRecursionDepth, kMaxCallDepth);
    if (timeoutSeconds > 0)
        limits.frameTime = std::min<std::chrono::milliseconds>(std::chrono::seconds(timeoutSeconds),
                                                               kMaxFrameTime);
    return limits;
}

Interpreter::Interpreter(Host& host, int swfVersion, Limits limits)
    : host_(host),
      version_(swfVersion),
      limits_(std::move(limits)),
      globalRegisters_(4),
      registeredClasses_(NameLess{swfVersion >= 7}) {
    // Read from the member, since the parameter has been moved from.
    actionsLeft_ = limits_.actionsPerFrame;
    installBuiltins();
}

Interpreter::~Interpreter() {
    // Cycles among the objects would outlive the interpreter otherwise.
    heap_.releaseAll();
}

void Interpreter::newFrame() {
    // Between frames no script runs: the time to reclaim cycles, once enough objects were made
    // for it to be worth a walk over all of them.
    constexpr size_t kObjectsBetweenCollections = 4096;
    // The threshold grows with the heap: with 20000 objects alive it takes 10000 new ones, with
    // 5000 alive the minimum of 4096 applies. A call made while a script is running skips the
    // collection.
    if (entryDepth_ == 0 &&
        heap_.madeSinceCollection() >=
            std::max(kObjectsBetweenCollections, heap_.aliveAfterCollection() / 2))
        collectGarbage();
    actionsLeft_ = limits_.actionsPerFrame;
    frameUsed_ = {};
    frameSpent_ = false;
    budgetReported_ = false;
    // Forgetting the reasons lets the same stop be reported once more in the new frame.
    stopsReported_.clear();
}

std::chrono::steady_clock::time_point Interpreter::now() const {
    return limits_.clock ? limits_.clock() : std::chrono::steady_clock::now();
}

// On false no clock was started and the caller must not run its script. Otherwise the deadline
// covers what the frame has left: with a limit of 15 s and 4 s used, it lies 11 s ahead.
bool Interpreter::startScriptClock() {
    if (frameSpent_ || frameUsed_ >= limits_.frameTime) return false;
    scriptStart_ = now();
    deadline_ = scriptStart_ + (limits_.frameTime - frameUsed_);
    workSinceClock_ = 0;
    return true;
}

void Interpreter::stopScriptClock() {
    // Adds only the time of this entry, so time between scripts is not charged to the frame. Needs
    // a startScriptClock that returned true before it.
    frameUsed_ += now() - scriptStart_;
}

void Interpreter::stopForTime() {
    // Set before the throw, so that guarded refuses further scripts in this frame even after this
    // stop was caught.
    frameSpent_ = true;
    const auto seconds = std::chrono::duration<double>(limits_.frameTime).count();
    std::ostringstream text;
    text << "script stopped: the frame's scripts ran longer than " << seconds << " s";
    throw ScriptAbort{text.str()};
}

void Interpreter::stopForClosing() {
    frameSpent_ = true;
    throw ScriptAbort{"script stopped: the player is closing"};
}

void Interpreter::spend() {
    // A budget of 0 means no action limit. With a budget of 3, three actions bring the count to 0
    // and pass; the fourth makes it negative and stops the script.
    if (limits_.actionsPerFrame > 0 && --actionsLeft_ < 0) {
        frameSpent_ = true;
        throw ScriptAbort{"script stopped: action budget of the frame spent"};
    }
    spendWork(1);
}

void Interpreter::spendTimelineSteps(size_t steps) {
    if (limits_.actionsPerFrame > 0) {
        // The clamp keeps a huge step count from turning negative in the cast, which would add to
        // the budget instead of using it up.
        actionsLeft_ -=
            static_cast<int64_t>(std::min<size_t>(steps, std::numeric_limits<int64_t>::max()));
        if (actionsLeft_ < 0) {
            frameSpent_ = true;
            throw ScriptAbort{"script stopped: action budget of the frame spent"};
        }
    }
    spendWork(steps);
}

void Interpreter::spendWork(size_t units) {
    workSinceClock_ += units;
    // Work done outside a script has no deadline to meet, so the clock is not read for it;
    // startScriptClock clears what has piled up.
    if (workSinceClock_ < kWorkPerClockReading || entryDepth_ == 0) return;
    workSinceClock_ = 0;
    const auto t = now();
    // A nested script may have spent the frame and had its stop caught by its own guarded call;
    // testing the flag here stops the outer script too.
    if (frameSpent_ || t >= deadline_) stopForTime();
    using Seconds = std::chrono::duration<double>;
    // frameUsed_ holds only finished entries, so the time of the running one is added to it.
    if (longScripts_.mustStop(Seconds(t.time_since_epoch()).count(),
                              Seconds(frameUsed_ + (t - scriptStart_)).count()))
        stopForClosing();
}

size_t Interpreter::heapBytes() const {
    return heap_.measure({stack_, globalRegisters_});
}

// Measures again after collecting and clears the running charge, since the fresh measurement
// already includes what was charged.
size_t Interpreter::collectGarbage() {
    const size_t freed = heap_.collect();
    heapMeasured_ = heapBytes();
    heapCharged_ = 0;
    return freed;
}

void Interpreter::chargeValues(std::span<const Value> values) {
    size_t bytes = values.size() * sizeof(Value);
    for (const Value& v : values) bytes += Heap::bytesOf(v);
    charge(bytes);
}

// Replaces the running estimate with a real measurement when `bytes` more are wanted. With a
// budget of 64 MiB, 63 in use and 2 wanted, it collects first; if that leaves 60, the request
// passes.
void Interpreter::remeasureHeap(size_t bytes) {
    heapCharged_ = 0;
    heapMeasured_ = heapBytes();
    // Measuring walks every tracked entry, so it counts as work and a large heap uses up script
    // time.
    spendWork(heap_.trackedCount());
    if (heapMeasured_ + bytes > limits_.heapBytes) collectGarbage();
    // Outside a script (the timeline asking for a clip's object) nothing could catch the stop;
    // the next script pays instead.
    if (heapMeasured_ + bytes > limits_.heapBytes && entryDepth_ > 0)
        throw ScriptAbort{"script stopped: script memory would pass its budget of " +
                          std::to_string(limits_.heapBytes >> 20) + " MiB"};
    // The bytes asked for are not in the measurement yet, so they open the new charge.
    heapCharged_ = bytes;
}

void Interpreter::reportStop(const std::string& reason) {
    // The insertion succeeds only for a reason not seen yet, so a script failing the same way many
    // times in a frame is reported once.
    if (stopsReported_.insert(reason).second) host_.scriptStopped(reason);
}

// Returns true only if the body ran to its end. Calls may nest: the outermost one owns the clock,
// and each restores the stack and call depth it found, so a script stopped halfway leaves nothing
// behind for the one around it.
bool Interpreter::guarded(const std::string& what, const std::function<void()>& body) {
    const bool outermost = entryDepth_ == 0;
    if (frameSpent_ || (outermost && !startScriptClock())) {
        if (!budgetReported_) reportStop("script skipped: the frame's budget is spent");
        budgetReported_ = true;
        return false;
    }
    const size_t savedBase = stackBase_;
    const size_t savedSize = stack_.size();
    const int savedDepth = callDepth_;
    const uintptr_t savedStackMark = native_stack::scriptBase;
    // Only the first entry sets the mark; nested ones keep it, so native stack use is counted from
    // the outermost script.
    if (native_stack::scriptBase == 0) native_stack::scriptBase = native_stack::here();
    ++entryDepth_;
    bool ok = true;
    try {
        body();
    } catch (const ScriptAbort& e) {
        ok = false;
        // A spent frame stops every script still running in it; the first one says why.
        if (!(frameSpent_ && budgetReported_)) reportStop(e.reason + " (" + what + ")");
        if (frameSpent_) budgetReported_ = true;
    } catch (const ScriptThrow& t) {
        // An exception the script did not catch ends it without a report.
        ok = false;
        (void)t;
    } catch (const MovieError& e) {
        ok = false;
        reportStop(std::string("script stopped: malformed action: ") + e.what());
    } catch (const std::bad_alloc&) {
        // What the script built so far is released on the way out; the movie goes on.
        ok = false;
        reportStop("script stopped: out of memory (" + what + ")");
    } catch (const std::length_error&) {
        // A string or container asked to grow past its largest possible size throws this instead
        // of bad_alloc; both are treated as lack of memory.
        ok = false;
        reportStop("script stopped: out of memory (" + what + ")");
    }
    --entryDepth_;
    native_stack::scriptBase = savedStackMark;
    if (outermost) stopScriptClock();
    callDepth_ = savedDepth;
    stackBase_ = savedBase;
    // Drops what the body left on the stack; the outermost entry empties it entirely. A stack that
    // became shorter is not filled up again.
    if (stack_.size() > savedSize || entryDepth_ == 0)
        stack_.resize(entryDepth_ == 0 ? 0 : savedSize);
    return ok;
}

bool Interpreter::runActions(std::span<const uint8_t> actions, const std::shared_ptr<Clip>& clip) {
    auto code = std::make_shared<Code>();
    // The run works on its own copy, so it does not depend on the caller's bytes staying valid.
    code->bytes.assign(actions.begin(), actions.end());
    code->version = version_;
    return guarded("action list", [&] {
        Activation act;
        act.code = code;
        act.bytes = code->bytes;
        act.version = code->version;
        act.pool = std::make_shared<std::vector<std::string>>();
        act.registers = &globalRegisters_;
        act.target = act.originalTarget = clip;
        // Without a clip the global object serves as both `this` and the scope.
        const ObjectPtr self = clip ? clipObject(clip) : global_;
        act.self = self;
        act.scope.push_back(self);
        // The activation lives in this lambda, so current_ has to be put back on the exception
        // path too or it would dangle.
        Activation* saved = current_;
        current_ = &act;
        try {
            run(act, 0, act.bytes.size());
        } catch (...) {
            current_ = saved;
            throw;
        }
        current_ = saved;
    });
}

Value Interpreter::callMethod(const Value& self, std::string_view name, std::vector<Value> args,
                              const std::shared_ptr<Clip>& target) {
    (void)target;
    Value result;
    // The lookup is inside the guard as well, so a stop raised there is caught. The result stays
    // undefined if the method is missing, is no function or was stopped.
    guarded(std::string("method ") + std::string(name), [&] {
        const Value fn = getMember(self, name);
        if (fn.isObject() && dynamic_cast<FunctionObject*>(fn.asObject()))
            result = call(fn, self, args, ownerOf(self, name));
    });
    return result;
}

// A constructor that is an object replaces an earlier registration; any other value removes it.
void Interpreter::registerClass(std::string_view linkageName, const Value& constructor) {
    if (constructor.isObject())
        registeredClasses_.insert_or_assign(std::string(linkageName), constructor);
    else if (auto it = registeredClasses_.find(linkageName); it != registeredClasses_.end())
        registeredClasses_.erase(it);
}

Value Interpreter::registeredClass(std::string_view linkageName) const {
    auto it = registeredClasses_.find(linkageName);
    return it == registeredClasses_.end() ? Value() : it->second;
}

bool Interpreter::initializeAs(const ObjectPtr& object, const Value& constructor) {
    if (!object) return false;
    return guarded("class constructor", [&] {
        const Value proto = getMember(constructor, "prototype");
        // The prototype goes in before the constructor runs, so the constructor already finds the
        // methods of its class. If `prototype` is no object, the old one stays.
        if (proto.isObject()) object->setProto(proto.object());
        object->put("__constructor__", constructor, DontEnum);
        call(constructor, Value(object), {}, object->proto());
    });
}

// --- Stack --------------------------------------------------------------------------------

void Interpreter::push(Value v) {
    if (stack_.size() >= limits_.maxStack) throw ScriptAbort{"script stopped: stack overflow"};
    // Charged before the value is stored: if the charge stops the script, the stack is unchanged.
    charge(sizeof(Value) + Heap::bytesOf(v));
    stack_.push_back(std::move(v));
}

Value Interpreter::pop() {
    // Values below stackBase_ belong to the caller. Popping past them yields undefined instead of
    // taking them.
    if (stack_.size() <= stackBase_) return {};
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
}

// An empty stack first gets an undefined value, so there is something to refer to. The reference
// is valid only until the next push, which may reallocate.
Value& Interpreter::top() {
    if (stack_.size() <= stackBase_) push(Value());
    return stack_.back();
}

// --- Run loop -----------------------------------------------------------------------------

Interpreter::Completion Interpreter::run(Activation& act, size_t begin, size_t end) {
    if (++act.blockDepth > 64) throw ScriptAbort{"script stopped: blocks nested too deeply"};
    // Takes the nesting level back on every way out, exceptions included.
    struct Leave {
        Activation& a;
        ~Leave() { --a.blockDepth; }
    } leave{act};
    size_t pc = begin;
    ActionRecord a;
    while (pc < end) {
        if (!readAction(act.bytes, pc, end, a)) {
            // A zero byte is a normal end of the list; anything else that cannot be read is cut
            // off.
            if (act.bytes[pc] == 0) return {};
            throw ScriptAbort{"script stopped: action record runs past its list"};
        }
        if (a.code == 0) return {};
        spend();
        // Moved on before the action executes, because handlers take pc by reference and can skip
        // a body that follows their action.
        pc = a.next;
        const Completion c = execute(act, a, pc, begin, end);
        if (c.flow == Flow::Return) return c;
        if (c.flow == Flow::JumpOut) {
            // A target outside this block goes back to the caller, whose range may hold it: in a
            // block from 40 to 60, a jump to 80 is returned. A target equal to the end just
            // finishes the loop.
            if (c.target < begin || c.target > end) return c;
            pc = c.target;
        }
    }
    return {};
}

Interpreter::Completion Interpreter::execute(Activation& act, const ActionRecord& a, size_t& pc,
                                             size_t begin, size_t end) {
    (void)begin;
    switch (a.code) {
        case 0x99: {  // Jump
            auto r = payloadReader(act.bytes, a);
            const int64_t target = static_cast<int64_t>(a.next) + r.s16();
            // The largest size_t lies beyond any block, so a jump before the start of the bytes
            // leaves them all.
            if (target < 0) return {Flow::JumpOut, static_cast<size_t>(-1)};
            return {Flow::JumpOut, static_cast<size_t>(target)};
        }
        case 0x9D: {  // If
            auto r = payloadReader(act.bytes, a);
            // Offsets are signed and count from the next action: with that at 20, an offset of -12
            // leads to 8.
            const int64_t target = static_cast<int64_t>(a.next) + r.s16();
            const Value cond = pop();
            // Up to version 4 the condition is tested as a number, later as a boolean.
            const bool taken =
                act.version <= 4 ? toNumber(cond) != 0 : toBoolean(cond, act.version);
            if (!taken) return {};
            if (target < 0) return {Flow::JumpOut, static_cast<size_t>(-1)};
            return {Flow::JumpOut, static_cast<size_t>(target)};
        }
        case 0x3E:  // Return
            act.returnValue = pop();
            return {Flow::Return, 0};
        case 0x9B:
        case 0x8E:
            return doDefineFunction(act, a, pc, end);
        case 0x94:
            return doWith(act, a, pc, end);
        case 0x8F:
            return doTry(act, a, pc, end);
        case 0x2A:  // Throw
            throw ScriptThrow{pop()};
        default:
            break;
    }
    // The groups are tried in order and the first to accept the code ends the search.
    if (execBasic(act, a, pc, end) || execSwf4(act, a) || execSwf5(act, a) || execObjects(act, a))
        return {};
    // Codes these versions do not define are skipped (their payload with them), and counted.
    if (a.code != 0x89 && a.code != 0x2D) ++unknownActions_[a.code];
    return {};
}

}  // namespace swf::avm
