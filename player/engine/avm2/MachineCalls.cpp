// Objects, calls, construction, errors, limits and the collector.
#include <chrono>
#include <iostream>

#include "avm2/Machine.h"
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/XmlObject.h"

namespace swf::avm2 {
// A clock given through setLimits takes the place of the steady clock. Neither has a meaningful
// zero point here, so use the result only by subtracting two readings of the same clock.
double Machine::secondsNow() const {
    using namespace std::chrono;
    return clock_ ? clock_() : duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The clock is replaced before the start time is read again. In the other order the start would
// come from the old clock, and the elapsed time in checkTimeout would mix two unrelated scales.
void Machine::setLimits(const Limits& limits) {
    maxCallDepth = limits.maxCallDepth;
    timeoutSeconds = limits.timeoutSeconds;
    clock_ = limits.clock;
    scriptStart_ = secondsNow();
}

Machine::Machine() {
    traceSink = [](const std::string& line) { std::cerr << line << '\n'; };
    warningSink = [](const std::string& line) { std::cerr << line << '\n'; };
    installBuiltins();
    // Read after the built-ins are installed, so that setup time does not count against the first
    // script.
    scriptStart_ = secondsNow();
}

Machine::~Machine() = default;

void Machine::installBuiltins() {
    installCoreLibrary(*this);
}

Object* Machine::newObject() {
    return heap_.make<Object>(builtins_.objectClass, builtins_.objectPrototype);
}

ArrayObject* Machine::newArray(std::vector<Value> items) {
    auto* a = heap_.make<ArrayObject>(builtins_.arrayClass, builtins_.arrayClass->prototype);
    a->items = std::move(items);
    return a;
}

FunctionObject* Machine::newFunction(Method* method, ScopeChain scope) {
    auto* f =
        heap_.make<FunctionObject>(builtins_.functionClass, builtins_.functionPrototype, method);
    f->scope() = std::move(scope);
    return f;
}

// The machine owns the Method through a unique_ptr, so the raw pointer returned here stays valid
// when nativeMethods_ grows and moves its elements.
Method* Machine::nativeMethod(const char* name, NativeFunction fn, uint32_t length) {
    auto m = std::make_unique<Method>();
    m->native = std::move(fn);
    m->name = fromUtf8(name);
    m->declaredParams = length;
    nativeMethods_.push_back(std::move(m));
    return nativeMethods_.back().get();
}

FunctionObject* Machine::newNativeFunction(const char* name, NativeFunction fn, uint32_t length) {
    return newFunction(nativeMethod(name, std::move(fn), length), {});
}

// The nearest class in the base chain with an allocator makes the C++ object, so a class derived
// from a built-in one gets the object type its native methods expect. With no allocator in the
// chain it is a plain Object.
Object* Machine::allocateInstance(ClassObject* cls) {
    ClassObject* native = cls;
    while (native && !native->allocate) native = native->base;
    Object* o = native ? native->allocate(*this, cls) : heap_.make<Object>(cls, cls->prototype);
    // Prototype, sealing and slots come from `cls` itself, not from the ancestor whose allocator
    // ran.
    o->setProto(cls->prototype);
    o->setDynamic(!cls->isSealed);
    auto& slots = o->slotValues();
    // Slot values are rebuilt in slotInfo order, because bindings address them by index. Anything
    // the allocator left there would shift every index.
    slots.clear();
    for (const auto& s : cls->instanceTraits.slotInfo()) slots.push_back(s.initial);
    return o;
}

// For an object receiver the closure is cached by method and object, so reading the same method
// twice gives the identical function object. A primitive has no object to serve as key and gets a
// new closure each time.
FunctionObject* Machine::methodClosure(Method* method, const Value& self) {
    if (self.isObject()) {
        auto& perObject = closures_[method];
        auto it = perObject.find(self.asObject());
        if (it != perObject.end()) return it->second;
        FunctionObject* f = newFunction(method, method->savedScope());
        f->bindThis(self);
        perObject.emplace(self.asObject(), f);
        return f;
    }
    FunctionObject* f = newFunction(method, method->savedScope());
    f->bindThis(self);
    return f;
}

// Native methods count toward the call depth and the timeout check, but return before the call
// stack is touched, so stackTrace lists only bytecode methods.
Value Machine::invoke(Method* method, const Value& self, std::span<const Value> args,
                      const ScopeChain& scope, FunctionObject* callee) {
    DepthGuard depth(*this);
    // Recursion without loops reads the clock here.
    checkTimeout();
    if (method->native) return method->native(*this, self, args);
    callStack_.push_back(method);
    // Popping in a destructor keeps callStack_ balanced when runBytecode leaves by an exception.
    struct Pop {
        std::vector<const Method*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{callStack_};
    return runBytecode(method, self, args, scope, callee);
}

// Goes from the innermost call outwards. A constructor of class A appears as "A()", its instance
// method run as "A/run()" and a static one as "A$/run()".
String Machine::stackTrace() const {
    String out;
    for (auto it = callStack_.rbegin(); it != callStack_.rend(); ++it) {
        const Method* m = *it;
        out += u"\n\tat ";
        if (m->declaringClass && m->declaringClass->instanceInit == m)
            out += m->declaringClass->qualifiedName;
        else if (m->declaringClass)
            out += m->declaringClass->qualifiedName + (m->isStaticOfClass ? u"$/" : u"/") + m->name;
        else
            out += m->name.empty() ? String(u"Function/<anonymous>") : m->name;
        out += u"()";
    }
    return out;
}

Machine::DepthGuard::DepthGuard(Machine& m) : machine(m) {
    // The outermost call records where the native stack stood; nested calls measure their use from
    // there.
    if (m.callDepth_ == 0) m.stackBase_ = native_stack::here();
    const uintptr_t now = native_stack::here();
    // The stack is taken to grow downwards. Comparing first keeps the unsigned subtraction from
    // wrapping to a huge number when `now` lies above the base.
    const bool nativeStackFull =
        m.stackBase_ > now && m.stackBase_ - now > native_stack::kScriptLimit;
    // With a maxCallDepth of 100, the 101st nested call fails here. While the allowance is 16,
    // calls up to depth 116 pass and the native stack test is off, so the error's constructor can
    // run.
    if (++m.callDepth_ > m.maxCallDepth + m.depthAllowance_ ||
        (nativeStackFull && m.depthAllowance_ == 0)) {
        // A constructor that throws never gets its destructor run, so the count is taken back by
        // hand.
        --m.callDepth_;
        // Making the error object runs its constructor: allow it a few frames more.
        m.depthAllowance_ = 16;
        ScriptException overflow{m.makeError(ErrorType::StackOverflowError, 1023,
                                             u"Error #1023: Stack overflow occurred.")};
        m.depthAllowance_ = 0;
        throw overflow;
    }
}

// A bound receiver wins over `self`. For an unbound function, a null or undefined `self` is
// replaced by the first object of its saved scope, or passed on unchanged if that scope is empty.
Value Machine::call(const Value& function, const Value& self, std::span<const Value> args) {
    if (function.isObject()) {
        if (auto* f = dynamic_cast<FunctionObject*>(function.asObject())) {
            if (f->boundThis()) return invoke(f->method(), *f->boundThis(), args, f->scope(), f);
            Value receiver = self;
            if (receiver.isNullish() && !f->scope().empty())
                receiver = Value::object(f->scope().front().object);
            return invoke(f->method(), receiver, args, f->scope(), f);
        }
        // Calling a class converts its single argument to that class, unless the class supplies
        // its own call behaviour.
        if (auto* c = dynamic_cast<ClassObject*>(function.asObject())) {
            if (c->callAsFunction) return c->callAsFunction(*this, function, args);
            if (args.size() != 1)
                throwError(ErrorType::ArgumentError, 1112,
                           "Argument count mismatch on class coercion.  Expected 1, got " +
                               std::to_string(args.size()) + ".");
            return coerce(args[0], c);
        }
    }
    throwError(ErrorType::TypeError, 1006, "value is not a function.");
}

Value Machine::construct(const Value& constructor, std::span<const Value> args) {
    if (constructor.isObject()) {
        if (auto* c = dynamic_cast<ClassObject*>(constructor.asObject())) {
            switch (c->builtin) {
                // The language has no wrapper objects: new Number(5) is 5.
                case BuiltinType::Int:
                case BuiltinType::UInt:
                case BuiltinType::Number:
                case BuiltinType::Boolean:
                case BuiltinType::String:
                    if (c->callAsFunction) return c->callAsFunction(*this, constructor, args);
                    break;
                default:
                    break;
            }
            if (c->isInterface || !c->instanceInit)
                throwError(ErrorType::TypeError, 1007,
                           "Instantiation attempted on a non-constructor.");
            Object* o = allocateInstance(c);
            const Value self = Value::object(o);
            // Whatever the constructor returns is dropped; the new instance is always the result.
            invoke(c->instanceInit, self, args, c->scope);
            return self;
        }
        if (auto* f = dynamic_cast<FunctionObject*>(constructor.asObject())) {
            if (f->boundThis())
                throwError(ErrorType::TypeError, 1064,
                           "Cannot call method " + toUtf8(f->method()->name) + " as constructor.");
            // Read at each construction, so a prototype assigned later affects only objects made
            // afterwards. A value that is not an object falls back to Object's prototype.
            const Value proto = getPublic(constructor, "prototype");
            Object* o =
                heap_.make<Object>(builtins_.objectClass,
                                   proto.isObject() ? proto.asObject() : builtins_.objectPrototype);
            const Value self = Value::object(o);
            const Value result = invoke(f->method(), self, args, f->scope(), f);
            // Unlike a class constructor, a plain function may replace the new object by returning
            // another one; a primitive result is ignored.
            return result.isObject() ? result : self;
        }
    }
    throwError(ErrorType::TypeError, 1007, "Instantiation attempted on a non-constructor.");
}

Value Machine::makeError(ErrorType type, int id, const String& message) {
    // The count test comes first because operator[] would insert an empty entry for a missing
    // type.
    ClassObject* cls = builtins_.errors.count(type) ? builtins_.errors[type] : builtins_.errorClass;
    const Value args[] = {Value::string(message), Value::integer(id)};
    return construct(Value::object(cls), args);
}

// Adds the prefix itself: id 1006 with "value is not a function." becomes "Error #1006: value is
// not a function." Callers of makeError pass the finished text instead.
void Machine::throwError(ErrorType type, int id, const std::string& message) {
    throw ScriptException{
        makeError(type, id, fromUtf8("Error #" + std::to_string(id) + ": " + message))};
}

void Machine::notSupported(const std::string& name) {
    if (reportedMissing_.insert(name).second) warningSink("not supported yet: " + name);
}

void Machine::stopScript(const std::string& why) {
    // Set before the error is made, because its constructor goes through invoke and checkTimeout,
    // which must not raise a second stop. startScriptClock clears it.
    stopping_ = true;
    throw ScriptException{makeError(ErrorType::Error, 0, fromUtf8("script stopped: " + why))};
}

void Machine::checkStringLength(size_t length) {
    if (length <= Limits::kMaxStringLength) return;
    stopScript("string longer than the limit of " + std::to_string(Limits::kMaxStringLength) +
               " characters");
}

// Begins a new time and memory budget. Clearing heapAtStart_ makes the next checkHeapGrowth take a
// new baseline.
void Machine::startScriptClock() {
    scriptStart_ = secondsNow();
    lastHeapLook_ = scriptStart_;
    heapAtStart_.reset();
    timeoutChecks_ = 0;
    stopping_ = false;
}

// `more` is added to the bytes already in use. On the first call after a reset the baseline equals
// the current use, so only `more` can exceed the limit then.
void Machine::checkHeapGrowth(size_t more) {
    const size_t used = heapBytesInUse();
    // Measured at the first look rather than at every entry point, most of which end sooner.
    if (!heapAtStart_) heapAtStart_ = used;
    if (used + more > *heapAtStart_ + Limits::kMaxHeapGrowth)
        stopScript("it took more than " + std::to_string(Limits::kMaxHeapGrowth >> 20) +
                   " MiB of memory");
}

// Calls 1 to 4095 after a reset return at once; call 4096 reads the clock, then 8192 and so on.
// The memory look sits behind the same gate and is further spaced by kHeapLookSeconds.
void Machine::checkTimeout() {
    // Reading the clock costs more than a branch; look every few thousand.
    if (++timeoutChecks_ % 4096 || stopping_) return;
    const double now = secondsNow();
    if (now - scriptStart_ > timeoutSeconds) {
        stopping_ = true;
        throwError(ErrorType::ScriptTimeoutError, 1502,
                   "A script has executed for longer than the default timeout period of " +
                       std::to_string(static_cast<int>(timeoutSeconds)) + " seconds.");
    }
    if (longScripts_.mustStop(now, now - scriptStart_)) stopScript("the player is closing");
    if (now - lastHeapLook_ >= Limits::kHeapLookSeconds) {
        lastHeapLook_ = now;
        checkHeapGrowth(0);
    }
}

// The first callback marks the roots, the second prunes the closure cache by those marks. An
// object held only by a C++ local is not among the roots listed here, so its holder must pass it
// through `extraRoots`.
size_t Machine::collectGarbage(const std::function<void(Marker&)>& extraRoots) {
    return heap_.collect(
        [&](Marker& m) {
            m.mark(builtinGlobal_);
            for (const auto& [key, def] : definitions_) m.mark(def.builtin);
            for (const auto& unit : units_) {
                for (const auto& s : unit->scripts) m.mark(s.global);
                for (ClassObject* c : unit->classes) m.mark(static_cast<Object*>(c));
                for (ClassObject* c : unit->typeCache) m.mark(static_cast<Object*>(c));
            }
            for (const auto& [element, cls] : vectorClasses_) m.mark(static_cast<Object*>(cls));
            m.mark(static_cast<Object*>(builtins_.vectorAny));
            for (const auto& [type, cls] : builtins_.errors) m.mark(static_cast<Object*>(cls));
            frameScripts.trace(m);
            timers.trace(m);
            classAliases.trace(m);
            if (extraRoots) extraRoots(m);
        },
        [&] {
            // A cached method closure goes with its object; one still referenced stays.
            for (auto& [method, perObject] : closures_)
                std::erase_if(perObject, [](const auto& entry) {
                    // closures_ is not a root. If either side is unmarked the entry must go, or
                    // methodClosure could later return a freed function or match a reused address.
                    return !entry.first->marked || !entry.second->marked;
                });
        });
}

// Records the value twice: in definitions_ under its key and as a constant slot of the built-in
// global.
void Machine::defineBuiltin(NamespaceId ns, Atom name, const Value& value) {
    definitions_.insert_or_assign(Traits::key(ns, name), Definition{nullptr, 0, value});
    if (const NamespaceData& data = names_.nsData(ns);
        data.kind == NamespaceKind::Package && !data.uri.empty())
        libraryPackageRoots_.insert(data.uri.substr(0, data.uri.find(u'.')));
    auto& traits = builtinTraits();
    Binding b;
    b.kind = Binding::Kind::Const;
    // A repeated definition overwrites its slot in place, so bindings already handed out stay
    // correct.
    if (const Binding* existing = traits.find(ns, name)) {
        builtinGlobal_->slotValues()[existing->slot] = value;
        return;
    }
    // addSlot and the push_back below must stay paired, as the slot number is used as an index
    // into slotValues.
    b.slot = traits.addSlot(0, {TypeRef{}, value, true});
    traits.add(ns, name, b);
    builtinGlobal_->slotValues().push_back(value);
}

}  // namespace swf::avm2

namespace swf::avm2 {

void FrameScripts::set(const Value& clip, int frame, const Value& function) {
    if (!clip.isObject()) return;
    auto& frames = scripts_[clip.asObject()];
    if (function.isNullish())
        frames.erase(frame);
    else
        frames[frame] = function;
}

// The pointer refers to the stored value itself, so a later `set` for that clip and frame changes
// or removes what it points to.
const Value* FrameScripts::find(const Object* clip, int frame) const {
    auto it = scripts_.find(clip);
    if (it == scripts_.end()) return nullptr;
    auto f = it->second.find(frame);
    return f == it->second.end() ? nullptr : &f->second;
}

void FrameScripts::setPlaying(const Value& clip, bool playing) {
    if (!clip.isObject()) return;
    playing_[clip.asObject()] = playing;
    // Called after the state is stored, and also when it did not change.
    if (onPlayingChanged) onPlayingChanged(clip.asObject(), playing);
}

// A clip with no recorded state counts as playing.
bool FrameScripts::isPlaying(const Object* clip) const {
    auto it = playing_.find(clip);
    return it == playing_.end() || it->second;
}

// A clip with an entry here stays alive together with its functions, since the map holds only raw
// pointers to clips.
void FrameScripts::trace(Marker& m) const {
    for (const auto& [clip, frames] : scripts_) {
        m.mark(const_cast<Object*>(clip));
        for (const auto& [frame, function] : frames) m.mark(function);
    }
}

}  // namespace swf::avm2
