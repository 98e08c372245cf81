#include "avm1/Interpreter.h"

#include <iostream>
#include <new>
#include <stdexcept>

#include "avm1/Activation.h"

namespace swf::avm {

void Host::scriptStopped(const std::string& reason) {
    std::cerr << "swfshell: " << reason << '\n';
}

Interpreter::Interpreter(Host& host, int swfVersion, Limits limits)
    : host_(host), version_(swfVersion), limits_(limits), globalRegisters_(4) {
    budget_ = limits_.actionsPerFrame;
    installBuiltins();
}

Interpreter::~Interpreter() = default;

void Interpreter::newFrame() {
    budget_ = limits_.actionsPerFrame;
    budgetReported_ = false;
}

void Interpreter::spend() {
    if (--budget_ < 0) throw ScriptAbort{"script stopped: action budget of the frame spent"};
}

bool Interpreter::guarded(const std::string& what, const std::function<void()>& body) {
    if (entryDepth_ == 0 && budget_ <= 0) {
        if (!budgetReported_)
            host_.scriptStopped("script skipped: action budget of the frame spent");
        budgetReported_ = true;
        return false;
    }
    const size_t savedBase = stackBase_;
    const size_t savedSize = stack_.size();
    const int savedDepth = callDepth_;
    ++entryDepth_;
    bool ok = true;
    try {
        body();
    } catch (const ScriptAbort& e) {
        ok = false;
        if (!(budget_ < 0 && budgetReported_)) host_.scriptStopped(e.reason + " (" + what + ")");
        if (budget_ < 0) budgetReported_ = true;
    } catch (const ScriptThrow& t) {
        ok = false;
        (void)t;
    } catch (const MovieError& e) {
        ok = false;
        host_.scriptStopped(std::string("script stopped: malformed action: ") + e.what());
    } catch (const std::bad_alloc&) {
        // What the script built so far is released on the way out; the movie goes on.
        ok = false;
        host_.scriptStopped("script stopped: out of memory (" + what + ")");
    } catch (const std::length_error&) {
        ok = false;
        host_.scriptStopped("script stopped: out of memory (" + what + ")");
    }
    --entryDepth_;
    callDepth_ = savedDepth;
    stackBase_ = savedBase;
    if (stack_.size() > savedSize || entryDepth_ == 0)
        stack_.resize(entryDepth_ == 0 ? 0 : savedSize);
    return ok;
}

bool Interpreter::runActions(std::span<const uint8_t> actions, const std::shared_ptr<Clip>& clip) {
    auto code = std::make_shared<Code>();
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
        const ObjectPtr self = clip ? clipObject(clip) : global_;
        act.self = self;
        act.scope.push_back(self);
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
    guarded(std::string("method ") + std::string(name), [&] {
        const Value fn = getMember(self, name);
        if (fn.isObject() && dynamic_cast<FunctionObject*>(fn.asObject()))
            result = call(fn, self, args);
    });
    return result;
}

// --- Stack --------------------------------------------------------------------------------

void Interpreter::push(Value v) {
    if (stack_.size() >= limits_.maxStack) throw ScriptAbort{"script stopped: stack overflow"};
    stack_.push_back(std::move(v));
}

Value Interpreter::pop() {
    if (stack_.size() <= stackBase_) return {};
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
}

Value& Interpreter::top() {
    if (stack_.size() <= stackBase_) push(Value());
    return stack_.back();
}

// --- Run loop -----------------------------------------------------------------------------

Interpreter::Completion Interpreter::run(Activation& act, size_t begin, size_t end) {
    if (++act.blockDepth > 64) throw ScriptAbort{"script stopped: blocks nested too deeply"};
    struct Leave {
        Activation& a;
        ~Leave() { --a.blockDepth; }
    } leave{act};
    size_t pc = begin;
    ActionRecord a;
    while (pc < end) {
        if (!readAction(act.bytes, pc, end, a)) {
            if (act.bytes[pc] == 0) return {};
            throw ScriptAbort{"script stopped: action record runs past its list"};
        }
        if (a.code == 0) return {};
        spend();
        pc = a.next;
        const Completion c = execute(act, a, pc, begin, end);
        if (c.flow == Flow::Return) return c;
        if (c.flow == Flow::JumpOut) {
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
            if (target < 0) return {Flow::JumpOut, static_cast<size_t>(-1)};
            return {Flow::JumpOut, static_cast<size_t>(target)};
        }
        case 0x9D: {  // If
            auto r = payloadReader(act.bytes, a);
            const int64_t target = static_cast<int64_t>(a.next) + r.s16();
            const Value cond = pop();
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
    if (execBasic(act, a, pc, end) || execSwf4(act, a) || execSwf5(act, a) || execObjects(act, a))
        return {};
    // Codes these versions do not define are skipped (their payload with them), and counted.
    if (a.code != 0x89 && a.code != 0x2D) ++unknownActions_[a.code];
    return {};
}

}  // namespace swf::avm
