#pragma once
// The AVM1 interpreter: runs action lists of one movie against a Host.
//
// Entry points for the timeline (all run with `clip` as both `this` and the current target):
//   runActions(frame DoAction body, clip)          after the frame's display list is built
//   runActions(DoInitAction body after SpriteID, clip)   once, before the frame's DoActions
//   runActions(button condition actions, parent timeline of the button)
//   runActions(a placed clip's clip actions for an event, that clip)
//   callMethod(clipObject(clip), "onEnterFrame", {}) for event handler functions
// Call newFrame() once per tick: the time budget is counted per frame.
//
// Limits: a script past the frame's time budget (or its action count, when one is set), deeper
// than the recursion limit, over the stack, string or array caps, reading past its action list,
// or meeting a failed allocation is stopped; the host hears one line through
// Host::scriptStopped and the movie goes on.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "avm1/ActionReader.h"
#include "avm1/Heap.h"
#include "avm1/Host.h"
#include "avm1/Object.h"
#include "avm1/Value.h"
#include "model/LongScriptWatch.h"

namespace swf::avm {

struct Limits {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Wall-clock time the scripts of one frame may take together; the format's default.
    std::chrono::milliseconds frameTime = std::chrono::seconds(15);
    // Actions the scripts of one frame may run; 0 counts none (the time budget still holds).
    int64_t actionsPerFrame = 0;
    int maxCallDepth = 256;
    size_t maxStack = 1u << 16;
    size_t maxStringBytes = 1u << 24;
    // What the script objects, the stack and the registers may hold together. Movies of these
    // versions hold a few mebibytes at most; the budget leaves room for unusual ones.
    size_t heapBytes = size_t{256} << 20;
    // The clock the time budget reads; the steady clock when unset.
    Clock clock{};

    // The limits a ScriptLimits tag asks for. The recursion depth is held to what the native
    // stack carries, the time-out to a minute so that no movie holds the player for hours; a
    // time-out of 0 keeps the default.
    static Limits fromScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds);
    static constexpr int kMaxCallDepth = 1000;
    static constexpr std::chrono::seconds kMaxFrameTime{60};
};

// A value thrown by Throw (or by a built-in) that script code may catch.
struct ScriptThrow {
    Value value;
};
// Stops the whole script; never caught by script code.
struct ScriptAbort {
    std::string reason;
};

class Interpreter {
public:
    Interpreter(Host& host, int swfVersion, Limits limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs one action list. Returns false when the script was stopped by a limit or an
    // uncaught throw.
    bool runActions(std::span<const uint8_t> actions, const std::shared_ptr<Clip>& clip);
    // Calls `self[name](args)` when it is a function (clip events, callbacks). Guarded like
    // runActions; returns undefined when there is no such function or the call failed.
    Value callMethod(const Value& self, std::string_view name, std::vector<Value> args,
                     const std::shared_ptr<Clip>& target = nullptr);
    // Starts a new frame's time (and action) budget.
    void newFrame();
    // A script is running: events it causes run inside its budget.
    bool running() const { return entryDepth_ > 0; }

    // setInterval and setTimeout: each timer calls its function (or an object's method) once its
    // time has come, by the host's clock (Host::elapsedMs). runTimers calls those that are due,
    // each at most once, guarded like runActions; an interval comes round again one interval
    // later, never sooner than the next call.
    int addTimer(Value function, Value object, std::string method, std::vector<Value> args,
                 double intervalMs, bool repeat);
    bool removeTimer(int id);
    void runTimers();
    bool hasTimers() const { return !timers_.empty(); }

    // Object.registerClass: the constructor that clips exported under `linkageName` are made
    // with from now on (undefined when there is none).
    void registerClass(std::string_view linkageName, const Value& constructor);
    Value registeredClass(std::string_view linkageName) const;
    // Makes `object` an instance of `constructor`: its prototype, then the constructor run on it.
    // Guarded like runActions; false when the constructor was stopped.
    bool initializeAs(const ObjectPtr& object, const Value& constructor);

    // --- Memory --------------------------------------------------------------------------
    // Counts `bytes` a script is about to hold against the heap budget. When the estimate
    // passes the budget the heap is measured (and its cycles reclaimed); a script whose request
    // would still pass it is stopped.
    void charge(size_t bytes) {
        heapCharged_ += bytes;
        if (heapMeasured_ + heapCharged_ > limits_.heapBytes) remeasureHeap(bytes);
    }
    // charge() for values about to be copied into an object.
    void chargeValues(std::span<const Value> values);
    // Bytes the script objects, the stack and the registers hold now.
    size_t heapBytes() const;
    // Reclaims the cycles of objects nothing reaches any more (newFrame does so once enough
    // objects were made); returns how many objects were freed.
    size_t collectGarbage();
    // Script objects alive now.
    size_t aliveObjects() const { return heap_.aliveCount(); }

    // Action codes met that these versions do not define, with how often.
    const std::map<uint8_t, int>& unknownActions() const { return unknownActions_; }

    int version() const { return version_; }
    bool caseSensitive() const { return version_ >= 7; }
    Host& host() { return host_; }
    const Limits& limits() const { return limits_; }

    // --- Objects -------------------------------------------------------------------------
    ObjectPtr newObject();
    ObjectPtr newObject(ObjectPtr proto);
    std::shared_ptr<ArrayObject> newArray(std::vector<Value> elements = {});
    std::shared_ptr<FunctionObject> newNative(NativeFn fn, NativeFn construct = nullptr);
    // The script object of a clip (made on first use, then kept by the clip).
    ObjectPtr clipObject(const std::shared_ptr<Clip>& clip);
    std::shared_ptr<Clip> clipOf(const Value& v) const;
    const ObjectPtr& global() const { return global_; }

    struct Protos {
        ObjectPtr object, function, array, string, number, boolean, date, clip, error;
    };
    const Protos& protos() const { return protos_; }
    std::mt19937& random() { return rng_; }

    // --- Semantics shared by actions and built-ins ---------------------------------------
    enum class Hint { None, Number, String };
    Value toPrimitive(const Value& v, Hint hint = Hint::None);
    double toNumber(const Value& v);
    std::string toString(const Value& v);
    ObjectPtr toObject(const Value& v);  // wraps primitives; null for undefined/null
    Value getMember(const Value& object, std::string_view name);
    void setMember(const Value& object, std::string_view name, Value v);
    bool hasMember(const Value& object, std::string_view name);
    // `home` is the object the function was found on (a method's prototype, a constructor's
    // prototype under `new`): `super` inside it starts above that object. Null for plain calls,
    // where it starts above `self`'s prototype.
    Value call(const Value& function, const Value& self, std::span<const Value> args,
               const ObjectPtr& home = nullptr);
    Value construct(const Value& constructor, std::span<const Value> args);
    bool instanceOf(const Value& object, const Value& constructor);
    bool looseEquals(const Value& a, const Value& b);
    static bool strictEquals(const Value& a, const Value& b);
    // b < a by ECMA rules; undefined when either side is NaN.
    Value lessThan(const Value& b, const Value& a);
    std::string typeOf(const Value& v) const;
    // Throws a catchable error object with `message`.
    [[noreturn]] void throwError(const std::string& message);
    // Checks a string a built-in is about to make.
    void checkStringSize(size_t bytes) const;
    // Counts work a built-in does (an element, a comparison, a kibibyte copied) against the
    // time budget; the clock is read every few thousand units.
    void spendWork(size_t units);
    // Gives the host its moments to answer the user while the frame's scripts run long.
    void setLongScriptAnswer(LongScriptWatch::Answer answer) {
        longScripts_.setAnswer(std::move(answer));
    }
    // The work of copying `bytes` of text.
    void spendCopy(size_t bytes) { spendWork(1 + bytes / 1024); }
    // Counts the frames and display tags a goto walked as that many actions, against the
    // action budget and the time budget alike: one action seeking across a long timeline costs
    // what the walk costs, so a loop of jumps spends the frame's budget by what it does.
    void spendTimelineSteps(size_t steps);

    // Target paths: slash form "/a/b" (root "/", other levels "_levelN/a") or dot form "_level0.a".
    std::string targetPath(const Clip& clip, bool slash) const;
    // Resolves a target path relative to `base` (slash or dot syntax); null when not found.
    std::shared_ptr<Clip> resolveTarget(std::string_view path, const std::shared_ptr<Clip>& base);

private:
    struct Activation;
    enum class Flow { Normal, Return, JumpOut };
    struct Completion {
        Flow flow = Flow::Normal;
        size_t target = 0;
    };
    friend struct ActivationAccess;

    bool guarded(const std::string& what, const std::function<void()>& body);
    // Tells the host why a script stopped, each reason once a frame: a loop calling a broken
    // handler thousands of times would otherwise write thousands of equal lines.
    void reportStop(const std::string& reason);
    Value invokeScript(const FunctionObject& fn, const ScriptFunction& sf, const Value& self,
                       std::span<const Value> args, const ObjectPtr& home);
    // The object on `object`'s prototype chain (itself included) that holds `name` as its own.
    ObjectPtr ownerOf(const Value& object, std::string_view name);
    Completion run(Activation& act, size_t begin, size_t end);
    // Executes one record; `pc` is the offset of the next record and may be changed.
    Completion execute(Activation& act, const ActionRecord& a, size_t& pc, size_t begin,
                       size_t end);

    // Action groups (one file each).
    bool execBasic(Activation& act, const ActionRecord& a, size_t& pc, size_t end);
    bool execSwf4(Activation& act, const ActionRecord& a);
    bool execSwf5(Activation& act, const ActionRecord& a);
    bool execObjects(Activation& act, const ActionRecord& a);
    void doPush(Activation& act, const ActionRecord& a);
    void doGetUrl(Activation& act, const std::string& url, const std::string& target,
                  uint8_t flags);
    void doGotoFrame2(Activation& act, const Value& frame, bool play, int bias);
    void doCall(Activation& act, const Value& frame);
    Completion doDefineFunction(Activation& act, const ActionRecord& a, size_t& pc, size_t end);
    Completion doWith(Activation& act, const ActionRecord& a, size_t& pc, size_t end);
    Completion doTry(Activation& act, const ActionRecord& a, size_t& pc, size_t end);
    void doEnumerate(const Value& object);
    void doCallFunction(Activation& act);
    void doCallMethod(Activation& act, bool construct);

    // Variables and scope.
    Value getVariable(Activation& act, std::string_view name);
    void setVariable(Activation& act, std::string_view name, Value v);
    bool deleteVariable(Activation& act, std::string_view name);
    Value lookupName(Activation& act, std::string_view name, Value* foundOn = nullptr);
    bool splitVariablePath(Activation& act, std::string_view name, Value& object,
                           std::string& member);
    void setTarget(Activation& act, const std::shared_ptr<Clip>& target);
    Value getProperty(Clip& clip, int index);
    void setProperty(Clip& clip, int index, const Value& v);
    std::shared_ptr<Clip> rootOf(std::shared_ptr<Clip> clip) const;
    bool getClipMember(ClipObject& obj, std::string_view name, Value& out);
    bool setClipMember(ClipObject& obj, std::string_view name, const Value& v);

    // Stack.
    void push(Value v);
    Value pop();
    Value& top();

    void installBuiltins();
    template <typename T>
    std::shared_ptr<T> track(std::shared_ptr<T> object) {
        charge(Heap::kObjectBytes);
        return heap_.track(std::move(object));
    }
    void remeasureHeap(size_t bytes);
    void spend();
    std::chrono::steady_clock::time_point now() const;
    // Starts and ends the clock of an outermost script; false when the frame's time is spent.
    bool startScriptClock();
    void stopScriptClock();
    [[noreturn]] void stopForTime();
    [[noreturn]] void stopForClosing();

    // A property's getter or setter running for one receiving object.
    using AccessorKey = std::pair<const Property*, const Object*>;
    // Marks an accessor as running for as long as it lives.
    struct AccessorRun {
        std::set<AccessorKey>& running;
        AccessorKey key;
        AccessorRun(std::set<AccessorKey>& r, AccessorKey k) : running(r), key(k) {
            running.insert(k);
        }
        ~AccessorRun() { running.erase(key); }
    };

    Host& host_;
    int version_;
    Limits limits_;
    Heap heap_;
    // The heap's size at its last measurement, and what scripts asked for since.
    size_t heapMeasured_ = 0;
    size_t heapCharged_ = 0;
    std::vector<Value> stack_;
    size_t stackBase_ = 0;
    std::vector<Value> globalRegisters_;
    int64_t actionsLeft_ = 0;
    size_t workSinceClock_ = 0;
    // Time the frame's scripts have used, and when the running outermost one must stop.
    std::chrono::steady_clock::duration frameUsed_{};
    std::chrono::steady_clock::time_point scriptStart_, deadline_;
    bool frameSpent_ = false;
    LongScriptWatch longScripts_;
    bool budgetReported_ = false;
    std::set<std::string> stopsReported_;
    int callDepth_ = 0;
    int entryDepth_ = 0;
    ObjectPtr global_;
    Protos protos_;
    Activation* current_ = nullptr;
    std::map<uint8_t, int> unknownActions_;
    std::set<AccessorKey> accessorsRunning_;
    std::map<std::string, Value, NameLess> registeredClasses_;
    struct Timer {
        Value function, object;  // a function, or an object and the name of its method
        std::string method;
        std::vector<Value> args;
        double intervalMs = 0, dueMs = 0;
        bool repeat = true;
    };
    std::map<int, Timer> timers_;
    int nextTimerId_ = 1;
    std::mt19937 rng_{std::random_device{}()};
};

}  // namespace swf::avm
