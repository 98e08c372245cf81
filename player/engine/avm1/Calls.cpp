// Functions: definition (DefineFunction, DefineFunction2), calls and construction, and the two
// block statements With and Try.
#include "avm1/Activation.h"
#include "avm1/NativeStack.h"

namespace swf::avm {

namespace {
// Defines script functions, calls and constructs them, and runs With and Try blocks. The call
// actions pop a name, a count and the arguments, find the function and pass it to call or
// construct; call then runs native code or goes to invokeScript, which fills a new Activation and
// runs the body. The object a method was found on travels along as home, so that super starts at
// the right prototype. Bodies are byte ranges of the list that defines them, and a Completion
// carries returns and jumps out of nested runs. The flags below choose what a DefineFunction2 body
// finds in registers or variables.
enum Function2Flag : uint16_t {
    PreloadThis = 0x01,
    SuppressThis = 0x02,
    PreloadArguments = 0x04,
    SuppressArguments = 0x08,
    PreloadSuper = 0x10,
    SuppressSuper = 0x20,
    PreloadRoot = 0x40,
    PreloadParent = 0x80,
    PreloadGlobal = 0x100,
};

// `super` inside a function found on `home`: calling it runs home's superclass constructor on
// `self`; its members are looked up above `home`, and called with `self` as this. Taking `home`
// from where the running function was found, not from `self`, keeps a superclass's `super` from
// naming the subclass's parent again (which recursed without end through three or more levels).
class SuperObject : public FunctionObject {
public:
    using FunctionObject::FunctionObject;
    // self is a reference the base class does not know about, so it is reported here and dropped
    // in releaseHeld in addition to the base's own.
    void forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const override {
        FunctionObject::forEachHeld(visit);
        if (self.isObject()) visit(self.object());
    }
    void releaseHeld() override {
        FunctionObject::releaseHeld();
        // The old value is moved to a local and dies at the end of the function, so anything its
        // destruction sets off already finds self cleared.
        const Value gone = std::move(self);
        self = Value();
    }
    Value self;
    ObjectPtr home;
};

// The first value popped becomes args[0], so scripts push their arguments last to first.
std::vector<Value> popArgs(Interpreter& vm, double count, size_t cap,
                           const std::function<Value()>& pop) {
    std::vector<Value> args;
    // Written as a negation so that NaN, like 0 and negative counts, gives no arguments.
    if (!(count > 0)) return args;
    // Checked before the cast and the reserve, so a huge count neither converts out of range nor
    // allocates memory.
    if (count > static_cast<double>(cap))
        throw ScriptAbort{"script stopped: argument count too large"};
    const auto n = static_cast<size_t>(count);
    args.reserve(n);
    for (size_t i = 0; i < n; ++i) args.push_back(pop());
    (void)vm;
    return args;
}
}  // namespace

void Interpreter::doCallFunction(Activation& act) {
    const std::string name = toString(pop());
    const auto args = popArgs(*this, toNumber(pop()), limits_.maxStack, [this] { return pop(); });
    Value foundOn;
    const Value fn = lookupName(act, name, &foundOn);
    Value self = foundOn.isObject() ? foundOn : Value();
    // A function found among the caller's locals, or with no owner, runs with the caller's own
    // this. One found on another object in the scope, such as a With object, gets that object as
    // this.
    if (!self.isObject() || self.object() == act.locals) self = act.self;
    push(call(fn, self, args));
}

// Serves both method calls and construction, which share one stack layout: name on top, then
// object, count and arguments. Each path that returns pushes exactly one result.
void Interpreter::doCallMethod(Activation& act, bool isConstruct) {
    (void)act;
    const Value nameValue = pop();
    const Value object = pop();
    const auto args = popArgs(*this, toNumber(pop()), limits_.maxStack, [this] { return pop(); });
    const std::string name = nameValue.isUndefined() ? std::string() : toString(nameValue);
    // With an undefined or empty name the object is itself the function to call or construct. A
    // plain call then passes no this, which invokeScript replaces with the global object.
    if (name.empty()) {
        push(isConstruct ? construct(object, args) : call(object, Value(), args));
        return;
    }
    const Value fn = getMember(object, name);
    if (isConstruct) {
        push(construct(fn, args));
        return;
    }
    Value self = object;
    if (auto* s = dynamic_cast<SuperObject*>(object.asObject())) self = s->self;
    if (!fn.isObject() || !dynamic_cast<FunctionObject*>(fn.asObject())) {
        push(Value());
        return;
    }
    // The search starts from object and not from self: for a super call it then begins above the
    // current home, and the method's own super moves further up.
    const ObjectPtr home = ownerOf(object, name);
    push(call(fn, self.isObject() ? self : Value(toObject(self)), args, home));
}

// Returns the nearest object on the prototype chain, starting with the object itself, that holds
// the name as its own property, or null.
ObjectPtr Interpreter::ownerOf(const Value& object, std::string_view name) {
    const ObjectPtr o = toObject(object);
    Object* cur = o.get();
    // The step limit ends the walk if the prototype chain loops back on itself.
    for (int depth = 0; cur && depth < 256; ++depth, cur = cur->proto().get())
        if (cur->hasOwn(name)) return cur->shared_from_this();
    return nullptr;
}

Value Interpreter::call(const Value& function, const Value& self, std::span<const Value> args,
                        const ObjectPtr& home) {
    auto* fn = dynamic_cast<FunctionObject*>(function.asObject());
    // Calling something that is not a function is no error; it yields an empty Value.
    if (!fn) return {};
    if (callDepth_ >= limits_.maxCallDepth)
        throw ScriptAbort{"script stopped: recursion deeper than " +
                          std::to_string(limits_.maxCallDepth)};
    // A second limit beside the call count, as the native stack used per call varies and can run
    // out while the count is still low.
    if (native_stack::usedByScripts() > native_stack::kScriptLimit)
        throw ScriptAbort{"script stopped: recursion deeper than the native stack allows (" +
                          std::to_string(callDepth_) + " calls)"};
    ++callDepth_;
    // Lowers the count on every way out, including a script exception passing through.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{callDepth_};
    // Keeps the function alive while it runs, even if its own body overwrites the last variable
    // that refers to it.
    const ObjectPtr keep = function.object();
    if (auto* s = dynamic_cast<SuperObject*>(fn)) {
        // super(...) runs the superclass constructor with the current this; inside it, super
        // starts one prototype further up.
        if (!s->home) return {};
        const Value ctor = getMember(Value(s->home), "__constructor__");
        // Passing the next prototype as home makes each level's super climb one step. If C extends
        // B and B extends A, C's constructor has home C.prototype and super() runs B; B gets home
        // B.prototype, so its super() runs A.
        return call(ctor, s->self, args, s->home->proto());
    }
    if (fn->native) return fn->native(*this, self, args);
    if (fn->script) return invokeScript(*fn, *fn->script, self, args, home);
    return {};
}

Value Interpreter::construct(const Value& constructor, std::span<const Value> args) {
    auto* fn = dynamic_cast<FunctionObject*>(constructor.asObject());
    if (!fn) return {};
    const Value proto = getMember(constructor, "prototype");
    // If the prototype member is not an object, the instance falls back to the plain object
    // prototype.
    ObjectPtr object = newObject(proto.isObject() ? proto.object() : protos_.object);
    // Functions with their own construct handler do not pass through call, so the depth is checked
    // and counted here. The handler may return a different object, which then replaces the new
    // one.
    if (fn->construct) {
        if (callDepth_ >= limits_.maxCallDepth)
            throw ScriptAbort{"script stopped: recursion deeper than " +
                              std::to_string(limits_.maxCallDepth)};
        ++callDepth_;
        Value r;
        try {
            r = fn->construct(*this, Value(object), args);
        } catch (...) {
            --callDepth_;
            throw;
        }
        --callDepth_;
        return r.isObject() ? r : Value(object);
    }
    // When a script sets Sub.prototype = new Base(), this mark on the instance is what super()
    // later reads from Sub.prototype to find Base.
    object->put("__constructor__", constructor, DontEnum);
    if (version_ <= 5) object->put("constructor", constructor, DontEnum);
    const Value r = call(constructor, Value(object), args, object->proto());
    // Only a native function may substitute its own result; an object returned by a script
    // constructor is ignored.
    if (fn->native && r.isObject()) return r;
    return Value(object);
}

Value Interpreter::invokeScript(const FunctionObject& fn, const ScriptFunction& sf,
                                const Value& self, std::span<const Value> args,
                                const ObjectPtr& home) {
    Activation act;
    act.code = sf.code;
    act.bytes = sf.code->bytes;
    act.version = sf.code->version;
    act.pool = sf.pool;
    act.target = sf.target.lock();
    // The clip is held weakly, so it may be gone by now; the function then works on the caller's
    // target.
    if (!act.target && current_) act.target = current_->target;
    act.originalTarget = act.target;
    act.self = self.isObject() ? self : Value(global_);
    act.inFunction = true;
    // This is a copy, so adding the locals below does not alter the scope stored in the function,
    // and each call gets its own variables.
    act.scope = sf.scope;
    if (act.scope.empty()) act.scope.push_back(act.target ? clipObject(act.target) : global_);
    act.locals = track(std::make_shared<Object>(caseSensitive(), nullptr));
    act.scope.push_back(act.locals);
    act.ownRegisters.resize(sf.isFunction2 ? std::max<size_t>(sf.registerCount, 1) : 4);
    act.registers = &act.ownRegisters;

    // shared_from_this on a const object would give a pointer to const, which a Value cannot hold
    // as callee.
    const ObjectPtr fnObject = const_cast<FunctionObject&>(fn).shared_from_this();
    auto arguments = newArray(std::vector<Value>(args.begin(), args.end()));
    arguments->put("callee", Value(fnObject), DontEnum);
    arguments->put("caller", Value(), DontEnum);

    auto makeSuper = [&] {
        auto s = track(std::make_shared<SuperObject>(caseSensitive(), nullptr));
        s->self = act.self;
        // Calls that bring no home, such as those by plain name, start from the prototype of this.
        s->home = home ? home : (act.self.isObject() ? act.self.object()->proto() : nullptr);
        // Member lookup on super follows the prototype link, so it starts one step above home.
        s->setProto(s->home ? s->home->proto() : nullptr);
        return Value(ObjectPtr(s));
    };

    if (!sf.isFunction2) {
        // Missing arguments become empty Values; surplus ones can be reached only through the
        // arguments array.
        for (size_t i = 0; i < sf.params.size(); ++i)
            act.locals->put(sf.params[i].name, i < args.size() ? args[i] : Value());
        act.locals->put("arguments", Value(ObjectPtr(arguments)));
    } else {
        auto& regs = act.ownRegisters;
        // Preloads fill registers from 1 upward in a fixed order, and an unset flag takes no
        // register. Flags 0x41 put this in register 1 and the root in register 2, so changing the
        // order of the calls below would break compiled code.
        size_t r = 1;
        auto preload = [&](uint16_t flag, const Value& v) {
            if (!(sf.flags & flag)) return;
            if (r < regs.size()) regs[r] = v;
            ++r;
        };
        preload(PreloadThis, act.self);
        preload(PreloadArguments, Value(ObjectPtr(arguments)));
        // The flag is tested here as well so that no super object is built when it is not wanted.
        if (sf.flags & PreloadSuper) preload(PreloadSuper, makeSuper());
        const auto root = act.target ? rootOf(act.target) : nullptr;
        preload(PreloadRoot, root ? Value(clipObject(root)) : Value());
        const auto parent = act.target ? act.target->parent() : nullptr;
        preload(PreloadParent, parent ? Value(clipObject(parent)) : Value());
        preload(PreloadGlobal, Value(global_));
        if (!(sf.flags & SuppressArguments))
            act.locals->put("arguments", Value(ObjectPtr(arguments)));
        if (!(sf.flags & SuppressSuper) && !(sf.flags & PreloadSuper))
            act.locals->put("super", makeSuper());
        // Parameters are stored after the preloads, so one assigned to the same register wins.
        // Register 0 means the parameter is a named variable instead.
        for (size_t i = 0; i < sf.params.size(); ++i) {
            const Value v = i < args.size() ? args[i] : Value();
            if (sf.params[i].reg != 0) {
                if (sf.params[i].reg < regs.size()) regs[sf.params[i].reg] = v;
            } else {
                act.locals->put(sf.params[i].name, v);
            }
        }
    }
    if (!sf.isFunction2) act.locals->put("super", makeSuper(), DontEnum);

    const size_t savedBase = stackBase_;
    const size_t savedSize = stack_.size();
    // The body's part of the stack starts here, above everything the caller has left on it.
    stackBase_ = stack_.size();
    Activation* savedCurrent = current_;
    current_ = &act;
    struct Restore {
        Interpreter& vm;
        size_t base, size;
        Activation* cur;
        // Runs on return and on exceptions alike. It drops values the body left behind and resets
        // current_, which would otherwise point at an Activation that no longer exists.
        ~Restore() {
            if (vm.stack_.size() > size) vm.stack_.resize(size);
            vm.stackBase_ = base;
            vm.current_ = cur;
        }
    } restore{*this, savedBase, savedSize, savedCurrent};
    const Completion c = run(act, sf.begin, sf.end);
    return c.flow == Flow::Return ? act.returnValue : Value();
}

// The body follows the record in the byte list. The function keeps its offsets and shares the
// Code, and pc moves past it, so the body does not run at definition.
Interpreter::Completion Interpreter::doDefineFunction(Activation& act, const ActionRecord& a,
                                                      size_t& pc, size_t end) {
    auto r = payloadReader(act.bytes, a);
    auto sf = std::make_shared<ScriptFunction>();
    sf->name = r.string();
    const uint16_t numParams = r.u16();
    if (a.code == 0x8E) {
        sf->isFunction2 = true;
        sf->registerCount = r.u8();
        const uint8_t f0 = r.u8();
        const uint8_t f1 = r.u8();
        sf->flags = static_cast<uint16_t>(f0 | (f1 << 8));
        for (uint16_t i = 0; i < numParams; ++i) {
            Param p;
            p.reg = r.u8();
            p.name = r.string();
            sf->params.push_back(std::move(p));
        }
    } else {
        for (uint16_t i = 0; i < numParams; ++i) sf->params.push_back({0, r.string()});
    }
    const uint16_t codeSize = r.u16();
    // Compared with the bytes that remain, so the body cannot reach beyond the enclosing list.
    if (codeSize > end - pc) throw ScriptAbort{"script stopped: function body runs past its list"};
    sf->code = act.code;
    sf->begin = pc;
    sf->end = pc + codeSize;
    sf->pool = act.pool;
    // Inside a function, a temporary SetTarget does not affect the functions it defines; on a
    // timeline the current target is the one they keep.
    sf->target = act.inFunction ? act.originalTarget : act.target;
    // Copying the scope lets the function go on seeing the enclosing locals and any With objects
    // open at this point.
    sf->scope = act.scope;
    pc += codeSize;

    auto fn = track(std::make_shared<FunctionObject>(caseSensitive(), protos_.function));
    fn->script = std::move(sf);
    ObjectPtr proto = newObject();
    proto->put("constructor", Value(ObjectPtr(fn)), DontEnum);
    fn->put("prototype", Value(proto), DontEnum);
    const std::string name = fn->script->name;
    // An unnamed function is an expression and leaves its value on the stack; a named one is
    // stored under its name and pushes nothing.
    if (name.empty()) {
        push(Value(ObjectPtr(fn)));
    } else if (act.locals) {
        act.locals->put(name, Value(ObjectPtr(fn)));
    } else {
        setVariable(act, name, Value(ObjectPtr(fn)));
    }
    return {};
}

Interpreter::Completion Interpreter::doWith(Activation& act, const ActionRecord& a, size_t& pc,
                                            size_t end) {
    auto r = payloadReader(act.bytes, a);
    const uint16_t size = r.u16();
    if (size > end - pc) throw ScriptAbort{"script stopped: With block runs past its list"};
    const size_t begin = pc;
    const size_t bodyEnd = pc + size;
    // Moved before any early return, so a block that is not run is skipped as a whole.
    pc = bodyEnd;
    const Value v = pop();
    const int maxDepth = act.version >= 6 ? 16 : 8;
    ObjectPtr object = v.isObject() ? v.object() : toObject(v);
    // Nesting beyond 16 blocks, or 8 before version 6, skips the body, as does a value with no
    // object form. The operand has been popped in either case.
    if (!object || act.withDepth >= maxDepth) return {};
    act.scope.push_back(object);
    ++act.withDepth;
    struct Pop {
        Activation& a;
        ~Pop() {
            a.scope.pop_back();
            --a.withDepth;
        }
    } popScope{act};
    const Completion c = run(act, begin, bodyEnd);
    // A jump to the end of the body lands where execution goes on anyway, so it counts as a normal
    // finish; other jumps and returns pass to the enclosing run.
    if (c.flow == Flow::JumpOut && c.target == bodyEnd) return {};
    return c;
}

Interpreter::Completion Interpreter::doTry(Activation& act, const ActionRecord& a, size_t& pc,
                                           size_t end) {
    auto r = payloadReader(act.bytes, a);
    const uint8_t flags = r.u8();
    const uint16_t trySize = r.u16();
    const uint16_t catchSize = r.u16();
    const uint16_t finallySize = r.u16();
    const bool catchInRegister = flags & 4;
    const bool hasFinally = flags & 2;
    const bool hasCatch = flags & 1;
    std::string catchName;
    uint8_t catchRegister = 0;
    if (catchInRegister)
        catchRegister = r.u8();
    else
        catchName = r.string();
    // The three bodies lie back to back after the record. With pc at 100 and sizes 20, 10 and 5,
    // catch starts at 120, finally at 130, and the block ends at 135.
    const size_t tryBegin = pc;
    const size_t catchBegin = tryBegin + trySize;
    const size_t finallyBegin = catchBegin + catchSize;
    const size_t blockEnd = finallyBegin + finallySize;
    if (blockEnd > end) throw ScriptAbort{"script stopped: Try block runs past its list"};
    pc = blockEnd;

    Completion c;
    // An error that is still unhandled waits here until the finally body has run.
    std::optional<Value> pending;
    const size_t stackSize = stack_.size();
    try {
        c = run(act, tryBegin, catchBegin);
    } catch (const ScriptThrow& t) {
        // Drops what the interrupted body had left on the stack, so the catch body starts at the
        // same height as the try body did.
        if (stack_.size() > stackSize) stack_.resize(stackSize);
        if (hasCatch) {
            if (catchInRegister) {
                if (catchRegister < act.registers->size())
                    (*act.registers)[catchRegister] = t.value;
            } else if (act.locals) {
                act.locals->put(catchName, t.value);
            } else {
                setVariable(act, catchName, t.value);
            }
            try {
                c = run(act, catchBegin, finallyBegin);
            } catch (const ScriptThrow& again) {
                // An error thrown by the catch body replaces the first one and still lets finally
                // run.
                pending = again.value;
                c = {};
            }
        } else {
            pending = t.value;
            c = {};
        }
    }
    // Compilers end the try and catch bodies with a jump to the finally body or past the block.
    if (c.flow == Flow::JumpOut && c.target >= catchBegin && c.target <= blockEnd) c = {};
    if (hasFinally) {
        const Completion f = run(act, finallyBegin, blockEnd);
        // A return or a jump out of the finally body overrides both the earlier completion and any
        // pending error.
        if (f.flow == Flow::Return || (f.flow == Flow::JumpOut && f.target != blockEnd)) return f;
    }
    if (pending) throw ScriptThrow{*pending};
    return c;
}

}  // namespace swf::avm
