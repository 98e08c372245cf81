// Runs a decoded method body: registers, operand stack, local scope stack, the exception table.
// Each case stays short; anything longer lives in a Machine function.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "avm2/FrameSlots.h"
#include "avm2/Machine.h"
#include "avm2/NumberFormat.h"
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/XmlObject.h"

namespace swf::avm2 {
namespace {

// Each thread has its own pools, shared by the frames running on it. A Frame leases its slots when
// it is built and gives them back when it is destroyed, so the reverse order the pools need also
// holds when an exception unwinds several frames.
thread_local FrameSlots<Value> valueSlots;
thread_local FrameSlots<ScopeEntry> scopeSlots;

// 32-bit results of int operands stay ints; anything else is a Number.
Value fromWide(int64_t r) {
    // The operands were 32-bit ints, so no sum or product of them overflows 64 bits. 2147483647 +
    // 1 arrives here as 2147483648, is out of the int range and becomes a Number.
    return r >= INT32_MIN && r <= INT32_MAX ? Value::integer(static_cast<int32_t>(r))
                                            : Value::number(static_cast<double>(r));
}

// x < y, x <= y, x > y or x >= y by the branch `op` (its negated form compares the same way). A
// NaN makes every one of these false, as the machine's comparison does.
bool compareNumbers(Op op, double x, double y) {
    switch (op) {
        case Op::IfLt:
        case Op::IfNlt:
            return x < y;
        case Op::IfLe:
        case Op::IfNle:
            return x <= y;
        case Op::IfGt:
        case Op::IfNgt:
            return x > y;
        // IfGe and IfNge end here, and so would any other op, so callers must pass only the eight
        // comparing branches.
        default:
            return x >= y;
    }
}

// Add, subtract, multiply, divide or modulo of two Numbers.
[[gnu::always_inline]] inline double arithmetic(Op op, double x, double y) {
    switch (op) {
        case Op::Add:
            return x + y;
        case Op::Subtract:
            return x - y;
        case Op::Multiply:
            return x * y;
        case Op::Divide:
            return x / y;
        // fmod gives the result the sign of the dividend, as the language does: -7 % 3 is -1. A
        // zero divisor gives NaN.
        default:
            return std::fmod(x, y);
    }
}

// add_i, subtract_i or multiply_i, which wrap at 32 bits.
[[gnu::always_inline]] inline uint32_t wrappingArithmetic(Op op, uint32_t a, uint32_t b) {
    // Unsigned operands make the overflow defined: 2147483647 + 1 gives the bits of -2147483648.
    // The low 32 bits of a product are the same for signed and unsigned factors.
    return op == Op::AddI ? a + b : op == Op::SubtractI ? a - b : a * b;
}

// The fast paths of the interpreter's loop on the operand stack's top two values. Each takes the
// stack's end `sp`, replaces the operands with the result (moving `sp`) when their kinds allow
// it, and otherwise answers false and leaves the stack to the general path. Called with a
// constant `op`, each folds to the one operation.

// Add, subtract, multiply and modulo of two ints, when the result is an int too (not -0).
[[gnu::always_inline]] inline bool intArithmetic(Op op, Value*& sp) {
    Value& left = sp[-2];
    const Value& right = sp[-1];
    // Answering false before anything is written lets the caller try numberArithmetic next on the
    // same two operands.
    if (!left.isInt() || !right.isInt()) return false;
    const int64_t a = left.asInt(), b = right.asInt();
    int64_t r = 0;
    switch (op) {
        case Op::Add:
            r = a + b;
            break;
        case Op::Subtract:
            r = a - b;
            break;
        case Op::Multiply:
            r = a * b;
            // An int cannot hold -0. For 0 * -5 the answer is -0, so the product is left to
            // numberArithmetic, which works in doubles.
            if (r == 0 && (a < 0 || b < 0)) return false;
            break;
        case Op::Modulo:
            // An integer division by zero is undefined in C++; the Number path gives NaN instead.
            if (b == 0) return false;
            r = a % b;
            // -4 % 2 is -0, which again needs a Number. The 64-bit operands also keep -2147483648
            // % -1 defined; its zero takes this exit too.
            if (r == 0 && a < 0) return false;
            break;
        default:
            return false;
    }
    // The result overwrites the lower operand, which becomes the new top once sp moves down. Both
    // operands were copied to a and b before this write.
    left = fromWide(r);
    --sp;
    return true;
}

// Two numbers (ints or Numbers), without the general conversions.
[[gnu::always_inline]] inline bool numberArithmetic(Op op, Value*& sp) {
    Value& left = sp[-2];
    const Value& right = sp[-1];
    if (!left.isNumber() || !right.isNumber()) return false;
    // Ints are read as doubles here, so a mixed pair such as 1 + 0.5 is handled as well. Strings,
    // null and other kinds fail the test above and need the conversions in step().
    left = Value::number(arithmetic(op, left.asNumber(), right.asNumber()));
    --sp;
    return true;
}

// add_i, subtract_i and multiply_i of two ints.
[[gnu::always_inline]] inline bool wrappingIntArithmetic(Op op, Value*& sp) {
    Value& left = sp[-2];
    const Value& right = sp[-1];
    if (!left.isInt() || !right.isInt()) return false;
    left = Value::integer(static_cast<int32_t>(wrappingArithmetic(
        op, static_cast<uint32_t>(left.asInt()), static_cast<uint32_t>(right.asInt()))));
    --sp;
    return true;
}

// Comparing two numbers for a branch, which pops them: no copies of the operands.
[[gnu::always_inline]] inline bool numberCompare(Op op, Value*& sp, bool& result) {
    // When the answer is false, neither sp nor result has changed, and step() finds both operands
    // still on the stack.
    if (!sp[-2].isNumber() || !sp[-1].isNumber()) return false;
    result = compareNumbers(op, sp[-2].asNumber(), sp[-1].asNumber());
    sp -= 2;
    return true;
}

// One running call of a method body. run() fills the registers, then execute() works through the
// instructions and hands the rarer ones to step(). When a script exception comes out,
// enterHandler() looks for a handler in this body and run() starts execute() again at its target.
// The Method's decoded code and the saved scope chain are held by reference, so both must outlive
// the frame.
class Frame {
public:
    // The method must be decoded already, as runBytecode sees to. Members are initialised in the
    // order they are declared: the lease must come before regs_, and regs_ before stack_. With 3
    // locals and a maximum stack of 2, five slots are leased; the registers are slots 0 to 2 and
    // the stack starts at slot 3.
    Frame(Machine& m, Method* method, const ScopeChain& saved)
        : m_(m),
          method_(method),
          unit_(*method->unit),
          code_(*method->code),
          saved_(saved),
          valueLease_(valueSlots, code_.localCount + code_.maxStack),
          regs_(valueLease_.get()),
          stack_(regs_ + code_.localCount, code_.maxStack),
          scopeLease_(scopeSlots, code_.scopeCapacity),
          scopes_(scopeLease_.get(), code_.scopeCapacity) {}
    // Runs on a normal return and on an exception alike, so the caller gets back its own default
    // xml namespace either way. The optional is empty when this method never changed it.
    ~Frame() {
        if (savedXmlNamespace_) xmlLibrary(m_).defaultNamespace = std::move(*savedXmlNamespace_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Registers are set up outside the try, so a wrong argument count or a failed argument
    // coercion goes to the caller and not to this method's own handlers.
    Value run(const Value& self, std::span<const Value> args, FunctionObject* callee) {
        setUpRegisters(self, args, callee);
        for (;;) {
            try {
                return execute();
            } catch (ScriptException& e) {
                // enterHandler() has already moved pc_ to the handler when it answers true, and
                // the next turn of the loop resumes there. Otherwise the same exception goes on to
                // the calling frame.
                if (!enterHandler(e.value)) throw;
            }
        }
    }

private:
    void setUpRegisters(const Value& self, std::span<const Value> args, FunctionObject* callee) {
        const MethodInfo& info = unit_.abc.methods[method_->index];
        const size_t params = info.paramTypes.size();
        // Only the last parameters can have defaults. With 3 parameters and 1 option, required is
        // 2, and a call with 2 arguments takes options[0] for the parameter at index 2.
        const size_t required = params - info.options.size();
        // Most calls pass exactly the declared parameters: the count needs no closer look.
        if (args.size() != params) {
            // Extra arguments are accepted when the method collects them (rest or arguments) or is
            // flagged to ignore them; in the last case they are dropped without an error.
            const bool takesMore =
                info.flags &
                (method_flags::NeedRest | method_flags::NeedArguments | method_flags::IgnoreRest);
            if (args.size() < required || (args.size() > params && !takesMore))
                m_.throwError(ErrorType::ArgumentError, 1063,
                              "Argument count mismatch on " + toUtf8(method_->name) +
                                  ". Expected " + std::to_string(required) + ", got " +
                                  std::to_string(args.size()) + ".");
        }
        // Register 0 is the receiver; parameter i goes to register i + 1.
        regs_[0] = self;
        // Each argument, or its default, is coerced where it lands.
        for (size_t i = 0; i < params; ++i) {
            // Writing first and coercing in the register avoids a temporary. The index into
            // options cannot go below zero, because the count check above guarantees at least
            // `required` arguments.
            Value& r = regs_[i + 1];
            r = i < args.size() ? args[i] : m_.constant(unit_, info.options[i - required]);
            m_.coerceInPlace(r, m_.resolveType(&unit_, info.paramTypes[i]));
        }
        // The rest array goes into the register after the last parameter. With 2 parameters and 4
        // arguments it holds arguments 2 and 3 and lands in register 3; without extra arguments it
        // is an empty array. If both flags are set, rest wins and no arguments object is made.
        if (info.flags & method_flags::NeedRest) {
            std::vector<Value> rest;
            for (size_t i = params; i < args.size(); ++i) rest.push_back(args[i]);
            regs_[params + 1] = Value::object(m_.newArray(std::move(rest)));
        } else if (info.flags & method_flags::NeedArguments) {
            // Built from the values as the caller passed them, not from the registers: coerced
            // values and filled-in defaults do not show up in it.
            ArrayObject* arguments = m_.newArray(std::vector<Value>(args.begin(), args.end()));
            // `callee` is the function object the call came through, or a closure made for this
            // method and receiver when there was none. Making it not enumerable keeps it out of
            // loops over the arguments.
            const Atom calleeName = m_.names().atom("callee");
            const Value calleeValue =
                callee ? Value::object(callee) : Value::object(m_.methodClosure(method_, self));
            arguments->dynamic().set(calleeName, calleeValue);
            arguments->dynamic().setEnumerable(calleeName, false);
            regs_[params + 1] = Value::object(arguments);
        }
    }

    // Looks for a handler for `thrown` that covers pc_, which execute() stored on its way out.
    // When it finds one it prepares the stacks and pc_ and answers true; otherwise the frame is
    // left as it was.
    bool enterHandler(const Value& thrown) {
        // While the script is being stopped no handler may take the exception, or a catch in the
        // script could keep it running.
        if (m_.scriptStopping()) return false;
        for (const auto& h : code_.handlers) {
            // The range includes `from` and excludes `to`. The first entry that fits wins, so the
            // order of the table decides between nested try blocks.
            if (pc_ < h.from || pc_ >= h.to) continue;
            if (h.type != 0 && !m_.isType(thrown, m_.resolveType(&unit_, h.type))) continue;
            // A handler starts with only the thrown value on the operand stack and no local
            // scopes, whatever was there at the throw. The saved chain is not touched, and the
            // registers keep their values.
            stack_.clear();
            stack_.push_back(thrown);
            scopes_.clear();
            // No minus one here, unlike jump(): execute() starts at pc_ itself, without the loop's
            // increment.
            pc_ = h.target;
            return true;
        }
        return false;
    }

    // The hottest paths of the loop: kept inline however large execute() grows.
    [[gnu::always_inline]] Value pop() {
        // The value is moved out, so the slot keeps no second reference to it; appendForRegister
        // depends on that to grow a string in place. The stack must not be empty.
        Value v = std::move(stack_.back());
        stack_.pop_back();
        return v;
    }
    [[gnu::always_inline]] void push(Value v) { stack_.push_back(std::move(v)); }
    // The top `n` values, deepest first, as call arguments.
    std::span<const Value> top(uint32_t n) const {
        // A view of the stack's own slots, not a copy. It holds only until the next drop or push,
        // so users make their call first and shorten the stack after it.
        return std::span<const Value>(stack_.data() + stack_.size() - n, n);
    }
    void drop(uint32_t n) { stack_.resize(stack_.size() - n); }

    // The method's declared result type (null: any).
    ClassObject* resultType() {
        return m_.resolveType(&unit_, unit_.abc.methods[method_->index].returnType);
    }

    // The script's global object: the outermost entry of the scope chain.
    Object* globalObject() {
        // A method with no saved chain counts its own first pushed scope as the global one, so it
        // must have pushed a scope before it asks.
        return !saved_.empty() ? saved_.front().object : scopes_.front().object;
    }

    ScopeChain fullScope() const {
        // A copy, outermost entry first, because functions and classes made here outlive the
        // frame, whose scope slots are used again by later calls.
        ScopeChain chain = saved_;
        chain.insert(chain.end(), scopes_.begin(), scopes_.end());
        return chain;
    }

    // The multiname operand with its runtime parts popped (name on top of namespace).
    Name name(uint32_t index) {
        // Works on a copy, since the parts taken from the stack belong to this execution only.
        // Popping must follow the order the code pushed: the local name is on top, the namespace
        // below it.
        Name n = m_.multiname(unit_, index);
        const auto& info = unit_.abc.pool.multinames[index];
        if (info.runtimeNameItems()) runtimeLocalName(n, pop());
        if (info.runtimeNamespaceItems()) {
            const Value ns = pop();
            // A namespace given at run time stands alone, in place of a set to be searched.
            n.useSingle = true;
            n.single = namespaceIdOf(m_, ns);
        }
        return n;
    }

    // Turns a run-time value into the local name of `n`, and into an array index as well when it
    // is a whole number that can be one.
    void runtimeLocalName(Name& n, const Value& v) {
        // Both 3 and 3.0 give index 3. Negative and fractional numbers get none and count only as
        // names; 4294967295 is left out because it is one past the highest array index.
        if (v.isInt() && v.asInt() >= 0)
            n.index = static_cast<uint32_t>(v.asInt());
        else if (v.isNumber() && v.asNumber() >= 0 && v.asNumber() == std::trunc(v.asNumber()) &&
                 v.asNumber() < 4294967295.0)
            n.index = static_cast<uint32_t>(v.asNumber());
        // A QName object brings its own name parts, so it must not be turned into a string like
        // other values.
        if (v.isObject() && isQName(m_, v)) {
            qnameParts(m_, v, n);
            return;
        }
        // The object is kept beside its string form, since two different objects can have the same
        // string.
        if (v.isObject()) n.objectKey = v.asObject();
        n.name = m_.names().atom(*m_.toString(v));
        n.anyName = false;
    }

    // Gives the object of a slot access or throws. throwError does not return, so the last line
    // sees only objects. Null and undefined are tested first because they have their own errors,
    // 1009 and 1010; other primitives simply have no slots.
    Object* objectOrThrow(const Value& v) {
        if (v.isNull())
            m_.throwError(ErrorType::TypeError, 1009,
                          "Cannot access a property or method of a null object reference.");
        if (v.isUndefined())
            m_.throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
        if (!v.isObject())
            m_.throwError(ErrorType::VerifyError, 1026, "Slot access on a primitive value.");
        return v.asObject();
    }

    // Unlike objectOrThrow this lets primitives through: ConvertO rejects only null and undefined
    // and leaves the value on the stack as it is.
    void objectOrThrowForConvert(const Value& v) {
        if (v.isNull())
            m_.throwError(ErrorType::TypeError, 1009,
                          "Cannot access a property or method of a null object reference.");
        if (v.isUndefined())
            m_.throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
    }

    const Traits::SlotInfo* slotInfo(Object* o, uint32_t slot) {
        // An object's own table comes first, as activation and catch objects get one from
        // makeScopeObject; other objects use the instance traits of their class.
        const Traits* t = o->ownTraits ? o->ownTraits
                          : o->cls()   ? &o->cls()->instanceTraits
                                       : nullptr;
        // Slot numbers in the code count from 1, so 0 is an error and slot 1 is element 0. Both
        // the table and the object's stored values are checked, since callers index slotValues()
        // with slot - 1 and make no check of their own.
        if (!t || slot == 0 || slot > t->slotInfo().size() || slot > o->slotValues().size())
            m_.throwError(ErrorType::VerifyError, 1026,
                          "Slot " + std::to_string(slot) +
                              " exceeds slotCount=" + std::to_string(o->slotValues().size()) + ".");
        return &t->slotInfo()[slot - 1];
    }

    Object* makeScopeObject(const Traits& traits) {
        Object* o = m_.heap().make<Object>(m_.builtins().objectClass, nullptr);
        // Only a pointer is kept, so the table must live longer than the object; the tables passed
        // in belong to the Method.
        o->ownTraits = &traits;
        o->setDynamic(false);
        // Values are added in the order of the slot table, so that a binding's slot number indexes
        // both. Each object gets its own values even though all share one table.
        for (const auto& s : traits.slotInfo()) o->slotValues().push_back(s.initial);
        return o;
    }

    const Traits& activationTraits() {
        // Built on the first activation and then shared by all calls of the method; the activation
        // objects hold the values.
        if (!method_->activationTraits) {
            method_->activationTraits = std::make_unique<Traits>();
            buildScopeTraits(m_, unit_, *method_->activationTraits,
                             unit_.abc.bodies[*unit_.abc.methods[method_->index].body].traits);
        }
        return *method_->activationTraits;
    }

    const Traits& catchTraits(uint32_t exception) {
        auto& all = method_->catchTraits;
        // The vector holds pointers, so growing it moves those and not the tables themselves.
        // Catch objects already made keep a valid ownTraits.
        if (all.size() <= exception) all.resize(exception + 1);
        if (!all[exception]) {
            all[exception] = std::make_unique<Traits>();
            const auto& e =
                unit_.abc.bodies[*unit_.abc.methods[method_->index].body].exceptions[exception];
            // A handler without a variable keeps an empty table, and its scope object has no
            // slots.
            if (e.varName) {
                const auto& mn = unit_.abc.pool.multinames[e.varName];
                // The caught value's slot has the handler's declared type and starts undefined.
                // Asking for slot id 1 gives position 0, so a setslot 1 in the handler's code
                // writes the variable.
                Traits::SlotInfo info{TypeRef{&unit_, e.type, nullptr}, Value(), false};
                Binding b;
                b.slot = all[exception]->addSlot(1, info);
                b.type = info.type;
                all[exception]->add(unit_.namespaces[mn.ns], unit_.atoms[mn.name], b);
            }
        }
        return *all[exception];
    }

    // The trait binding the name of property instruction `i` (from the pool) finds on `v`;
    // remembered by the instruction for the next object of the same trait tables, so that a loop
    // over instances looks the name up once. Null when the name is computed at run time, the
    // value is no object or has no such trait: the general path decides then.
    const Binding* staticBinding(const Instruction& i, const Value& v) {
        if (i.runtimeName != RuntimeName::None) return nullptr;
        if (!v.isObject()) return nullptr;
        const uint64_t key = Machine::bindingKey(v.asObject());
        // Key 0 marks an object whose binding may not be remembered.
        if (key == 0) return nullptr;
        // One entry per instruction. A search that found nothing is remembered too, as a null
        // binding. When objects with different keys alternate, the entry is replaced at each turn,
        // which is slower but gives the same answers.
        if (i.cacheKey != key) {
            i.cacheBinding = m_.bindingOf(v.asObject(), unit_.names[i.a]);
            i.cacheKey = key;
        }
        return i.cacheBinding;
    }

    // What findProperty finds, and the trait by which an entry of the scope chain holds the name
    // when one does.
    struct ScopeHolder {
        Object* object = nullptr;
        const Binding* binding = nullptr;
    };

    // findProperty for getlex and findprop*, through the instruction's memory of its last search
    // when its name is from the pool.
    ScopeHolder findInScopes(const Instruction& i, const Name& n) {
        // `lookup` counts from 1, with 0 for an instruction that has no memory. Only the object is
        // filled in then, so the caller makes a full property access.
        if (i.lookup == 0) return {m_.findProperty(n, scopes_, saved_)};
        ScopeLookup& memo = code_.scopeLookups[i.lookup - 1];
        const size_t size = scopes_.size() + saved_.size();
        // Entry k of the chain, counted from the innermost.
        const auto entry = [&](size_t k) -> const ScopeEntry& {
            // With 2 local and 3 saved entries, k = 0 is scopes_[1], k = 1 is scopes_[0], k = 2 is
            // saved_[2] and k = 4 is saved_[0]. Inner scopes thus hide outer ones.
            return k < scopes_.size() ? scopes_[scopes_.size() - 1 - k]
                                      : saved_[saved_.size() - 1 - (k - scopes_.size())];
        };
        const auto keyOf = [&](size_t k) {
            const ScopeEntry& e = entry(k);
            return e.with ? 0 : Machine::bindingKey(e.object);
        };
        if (memo.known) {
            const bool nowhere = memo.found == ScopeLookup::kNone;
            // A remembered hit at entry k depends only on entries 0 to k, so a change further out
            // does not matter. A search that found nothing depends on the whole chain, which must
            // then have the same length.
            bool same = nowhere ? size == memo.chainSize : memo.found < size;
            const size_t searched = nowhere ? memo.chainSize : memo.found + 1;
            // Compares the trait tables of the entries, not the objects. Keys kept in the memory
            // are never 0, so a `with` entry, whose key is 0, makes the comparison fail.
            for (size_t k = 0; same && k < searched; ++k) same = keyOf(k) == memo.keys[k];
            if (same) {
                // Only the walk over the scopes is saved here. What lies beyond them is searched
                // each time and never remembered.
                if (nowhere) return {m_.findBeyondScopes(n, scopes_, saved_)};
                // The object is taken from the present chain: another call of the method may have
                // a different object there with the same traits. Only the position and the binding
                // come from the memory.
                return {entry(memo.found).object, memo.binding};
            }
            // Cleared before the keys are rewritten, because the search below can leave early with
            // only some of them replaced.
            memo.known = false;
        }
        // The memory has room for kEntries keys; a longer chain is searched in full at each
        // execution.
        if (size > ScopeLookup::kEntries) return {m_.findProperty(n, scopes_, saved_)};
        for (size_t k = 0; k < size; ++k) {
            // A `with` entry answers by its dynamic properties too: the general search decides.
            const uint64_t key = keyOf(k);
            if (key == 0) return {m_.findProperty(n, scopes_, saved_)};
            memo.keys[k] = key;
            if (const Binding* b = m_.bindingOf(entry(k).object, n)) {
                memo.known = true;
                memo.found = static_cast<uint32_t>(k);
                memo.binding = b;
                return {entry(k).object, b};
            }
        }
        // No scope has the name as a trait. The chain's length is stored with the keys, so a
        // longer or shorter chain later does not match.
        memo.known = true;
        memo.found = ScopeLookup::kNone;
        memo.chainSize = static_cast<uint32_t>(size);
        return {m_.findBeyondScopes(n, scopes_, saved_)};
    }

    // callproperty and its kin on `o`: a method the instruction's binding cache knows is invoked
    // straight away.
    Value callNamed(const Instruction& i, const Value& o, const Name& n,
                    std::span<const Value> args) {
        switch (i.op) {
            case Op::CallSuper:
            case Op::CallSuperVoid:
                // The search starts from the class that declares this method, not from the class
                // of `o`; otherwise a method inherited by a subclass could find itself again.
                return m_.callSuper(o, method_->declaringClass, n, args);
            case Op::ConstructProp:
                return m_.constructProperty(o, n, args);
            default:
                break;
        }
        // Only methods take this shortcut. A slot or accessor first has to be read to get the
        // function to call, which callProperty does.
        if (const Binding* b = staticBinding(i, o); b && b->kind == Binding::Kind::Method)
            return m_.invoke(b->method, o, args, b->method->savedScope());
        return m_.callProperty(o, n, args, i.op == Op::CallPropLex);
    }

    // For o[i] with a non-negative int i: the object `below` values under the top of the stack
    // ending at `sp`, when the instruction's only run-time part is that index. An object's own
    // indices (arrays, vectors, byte arrays, XML lists) come before anything else a name could
    // find, so they are asked first without turning the index into a name; what they do not
    // answer takes the general path.
    Object* indexedObject(const Instruction& i, const Value* sp, size_t below) {
        if (i.runtimeName != RuntimeName::NameOnly) return nullptr;
        // `below` is 0 for a read, with the index at sp[-1] and the object at sp[-2]. For a write
        // the new value is on top, so `below` is 1 and they are at sp[-2] and sp[-3].
        const Value& index = sp[-1 - static_cast<ptrdiff_t>(below)];
        const Value& object = sp[-2 - static_cast<ptrdiff_t>(below)];
        if (!index.isInt() || index.asInt() < 0 || !object.isObject()) return nullptr;
        return object.asObject();
    }

    // s = s + x, compiled as getlocal s, ..., add, coerce String (or none), setlocal s: the
    // register is replaced by the sum right after, so the sum may grow the register's string in
    // place (when nothing else holds it) instead of copying it whole. A string built a piece at
    // a time then costs time in proportion to its length rather than to its square. False when
    // the add at `pc` is not of that form, `left` unchanged; the register's string is let go
    // only once nothing can throw any more.
    bool appendForRegister(Value& left, const Value& right, uint32_t pc) {
        const auto& code = code_.instructions;
        const auto keepsString = [&](const Instruction& i) {
            if (i.op == Op::CoerceS || i.op == Op::ConvertS) return true;
            // Looks only at a type that is already resolved. Until then the instruction does not
            // count as keeping a string, and the sum is made in the ordinary way.
            const ClassObject* type = i.op == Op::Coerce ? unit_.typeCache[i.a] : nullptr;
            return type && type->builtin == BuiltinType::String;
        };
        // Up to three coercions after the add are passed over, so the setlocal may be at most four
        // instructions on. The bound is checked again before the instruction is read.
        uint32_t next = pc + 1;
        while (next < code.size() && next <= pc + 3 && keepsString(code[next])) ++next;
        if (next >= code.size()) return false;
        switch (code[next].op) {
            case Op::SetLocal:
            case Op::SetLocal0:
            case Op::SetLocal1:
            case Op::SetLocal2:
            case Op::SetLocal3:
                break;
            default:
                return false;
        }
        Value& target = regs_[code[next].a];
        // The target register must hold the very string that is the left operand. For t = s + x
        // the register is t, the test fails and s keeps its text.
        if (!target.sameStringAs(left)) return false;
        // The right side is converted first, since that can run script code and throw while the
        // register still holds its string.
        const StringRef tail = m_.toString(m_.toPrimitive(right, false));
        m_.checkStringLength(left.asString().size() + tail->size());
        // Dropping the register's reference can leave `left` as the only holder, which is what
        // allows growing in place. If something else still holds the string, appendInPlace refuses
        // and a new one is made. The register is undefined only until the setlocal that follows.
        target = Value();
        if (!left.appendInPlace(*tail)) left = Value::string(left.asString() + *tail);
        return true;
    }

    // `default xml namespace = uri`: in force until this method returns.
    void setDefaultXmlNamespace(String uri) {
        String& current = xmlLibrary(m_).defaultNamespace;
        // Saved only at the first change. A second `default xml namespace` in the same method must
        // not replace the caller's value with this method's own.
        if (!savedXmlNamespace_) savedXmlNamespace_ = current;
        current = std::move(uri);
    }

    // The index execute() goes on from after instruction `pc` jumps to `target` (the loop's
    // increment lands on the target). Passed and returned by value, so the index stays in a
    // register.
    uint32_t jump(uint32_t target, uint32_t pc) {
        // A loop has to jump backwards sooner or later, so checking only there catches endless
        // loops and costs forward jumps nothing. A jump to itself counts as backward.
        if (target <= pc) m_.checkTimeout();
        // For target 0 this wraps to 4294967295, and the loop's increment brings it back to 0.
        return target - 1;
    }
    uint32_t branchIf(bool condition, const Instruction& i, uint32_t pc) {
        return condition ? jump(i.a, pc) : pc;
    }
    bool compare(Op op, const Value& a, const Value& b) {
        if (a.isNumber() && b.isNumber()) return compareNumbers(op, a.asNumber(), b.asNumber());
        switch (op) {
            case Op::IfLt:
            case Op::IfNlt:
                return m_.lessThan(a, b).value_or(false);
            // a <= b is worked out as "not b < a". lessThan gives no value when NaN is involved,
            // and that must make the answer false, so the missing value is tested before the
            // negation.
            case Op::IfLe:
            case Op::IfNle: {
                const auto r = m_.lessThan(b, a);
                return r.has_value() && !*r;
            }
            case Op::IfGt:
            case Op::IfNgt:
                return m_.lessThan(b, a).value_or(false);
            case Op::IfGe:
            case Op::IfNge: {
                const auto r = m_.lessThan(a, b);
                return r.has_value() && !*r;
            }
            default:
                return false;
        }
    }

    Value execute();
    // One instruction, any but the returns, which the loop makes itself; answers the index the
    // loop goes on from.
    [[gnu::noinline]] uint32_t step(const Instruction& i, uint32_t pc);

    Machine& m_;
    Method* method_;
    AbcUnit& unit_;
    const MethodCode& code_;
    // Refers to the chain passed in by the caller and is not a copy; fullScope() copies it when
    // something has to keep it.
    const ScopeChain& saved_;
    SlotLease<Value> valueLease_;  // code_.localCount registers, then the operand stack's slots
    Value* regs_;
    SlotStack<Value> stack_;
    SlotLease<ScopeEntry> scopeLease_;
    SlotStack<ScopeEntry> scopes_;
    // Where execute() starts, and where the last exception left it. While the loop runs, the
    // current index is only in its local variable.
    uint32_t pc_ = 0;
    std::optional<String> savedXmlNamespace_;  // the default xml namespace before this method
};

// The loop takes the common cases of the instructions that run most, in as little code as
// possible, so that the compiler keeps the instruction index and the operand stack's end in
// registers (with the whole instruction set in one function, it kept both in memory, and every
// instruction waited for the one before to store them). Everything else, including the cases
// the loop passes on, goes to step(), which knows every instruction and sees the stack through
// stack_. Each case added costs every instruction something: with nine more simple ones (pushes
// of constants, dup, swap, boolean branches, int equality, increments, not) the arithmetic loops
// ran 8 to 10 % slower. Each case also keeps its own copy of the way to step(): one shared
// copy at the end of the loop, reached by a jump, made the arithmetic loops 30 to 50 % slower.
Value Frame::execute() {
    const Instruction* const code = code_.instructions.data();
    // An exception leaving the loop hands the index to the handler search in pc_; the handler
    // sets the stack afresh, so the end need not be written back for it.
    uint32_t pc = pc_;
    // Inside the loop sp is the true end of the stack, and the size kept in stack_ is out of date
    // until setEnd().
    Value* sp = stack_.end();
    try {
        for (;; ++pc) {
            const Instruction& i = code[pc];
            const auto general = [&] {
                // step() sees the stack only through stack_, so the end is written back first. It
                // is read again afterwards because step() pushes and pops, and a push may have
                // moved the whole stack to the heap. The index it returns is the one before the
                // next instruction.
                stack_.setEnd(sp);
                pc = step(i, pc);
                sp = stack_.end();
            };
            // A push past the stack's slots (which verified code never makes) takes the general
            // path, which moves the stack.
            const auto room = [&] { return sp != stack_.limit(); };
            switch (i.op) {
                case Op::Label:
                case Op::Nop:
                case Op::CoerceA:
                    break;
                case Op::GetLocal:
                case Op::GetLocal0:
                case Op::GetLocal1:
                case Op::GetLocal2:
                case Op::GetLocal3:
                    // With no slot left the push is made by step(), whose push_back moves the
                    // stack to a larger buffer first.
                    if (!room()) {
                        general();
                        break;
                    }
                    *sp++ = regs_[i.a];
                    break;
                case Op::SetLocal:
                case Op::SetLocal0:
                case Op::SetLocal1:
                case Op::SetLocal2:
                case Op::SetLocal3:
                    // Registers take the value as it is; the compiled code puts a coercion before
                    // this instruction when the variable has a type.
                    regs_[i.a] = std::move(*--sp);
                    break;
                // For these three the operand is the value itself, stored as unsigned bits:
                // 4294967295 is -1. The operand of PushDouble is an index into the pool instead.
                case Op::PushByte:
                case Op::PushShort:
                case Op::PushInt:
                    if (!room()) {
                        general();
                        break;
                    }
                    *sp++ = Value::integer(static_cast<int32_t>(i.a));
                    break;
                case Op::PushDouble:
                    if (!room()) {
                        general();
                        break;
                    }
                    *sp++ = Value::number(unit_.abc.pool.doubles[i.a]);
                    break;
                case Op::Pop:
                    // Only the end moves. The old value stays in its slot until a push overwrites
                    // it or the frame ends.
                    --sp;
                    break;
                case Op::Jump:
                    pc = jump(i.a, pc);
                    break;
                case Op::IfLt:
                case Op::IfLe:
                case Op::IfGt:
                case Op::IfGe:
                    if (bool r = false; numberCompare(i.op, sp, r)) {
                        pc = branchIf(r, i, pc);
                        break;
                    }
                    general();
                    break;
                // These are not the same as the opposite comparisons: with NaN and 1, IfNlt jumps
                // because NaN < 1 is false, while IfGe does not jump.
                case Op::IfNlt:
                case Op::IfNle:
                case Op::IfNgt:
                case Op::IfNge:
                    if (bool r = false; numberCompare(i.op, sp, r)) {
                        pc = branchIf(!r, i, pc);
                        break;
                    }
                    general();
                    break;
                case Op::Add:
                    // Ints are tried first so that int sums stay ints. When both fast paths
                    // refuse, as for a string operand, the stack is unchanged and step() does the
                    // addition.
                    if (intArithmetic(Op::Add, sp) || numberArithmetic(Op::Add, sp)) break;
                    general();
                    break;
                case Op::Subtract:
                    if (intArithmetic(Op::Subtract, sp) || numberArithmetic(Op::Subtract, sp))
                        break;
                    general();
                    break;
                case Op::Multiply:
                    if (intArithmetic(Op::Multiply, sp) || numberArithmetic(Op::Multiply, sp))
                        break;
                    general();
                    break;
                case Op::Divide:
                    // There is no int path, since the quotient of two ints need not be an int: 7 /
                    // 2 is 3.5. Division by zero gives an infinity or NaN, not an error.
                    if (numberArithmetic(Op::Divide, sp)) break;
                    general();
                    break;
                case Op::Modulo:
                    if (intArithmetic(Op::Modulo, sp) || numberArithmetic(Op::Modulo, sp)) break;
                    general();
                    break;
                case Op::AddI:
                    if (wrappingIntArithmetic(Op::AddI, sp)) break;
                    general();
                    break;
                case Op::SubtractI:
                    if (wrappingIntArithmetic(Op::SubtractI, sp)) break;
                    general();
                    break;
                case Op::MultiplyI:
                    if (wrappingIntArithmetic(Op::MultiplyI, sp)) break;
                    general();
                    break;
                case Op::IncLocalI:
                    // Wraps from 2147483647 to -2147483648. A register that holds something other
                    // than an int is converted by step().
                    if (Value& r = regs_[i.a]; r.isInt()) {
                        r = Value::integer(
                            static_cast<int32_t>(static_cast<uint32_t>(r.asInt()) + 1u));
                        break;
                    }
                    general();
                    break;
                case Op::ConvertI:
                case Op::CoerceI:
                    if (!sp[-1].isInt()) general();
                    break;
                case Op::ConvertD:
                case Op::CoerceD:
                    if (!sp[-1].isNumber()) general();
                    break;
                case Op::Coerce:
                    // A value that already has the type stays where it is; step() coerces the
                    // others in place.
                    if (!Machine::isAlreadyOf(sp[-1], m_.resolveType(&unit_, i.a))) general();
                    break;
                case Op::GetProperty:
                    if (const Binding* b = staticBinding(i, sp[-1])) {
                        // Accessors and methods need a getter call or a closure, which step()
                        // makes. The binding is cached by now, so its second look is cheap.
                        if (b->kind != Binding::Kind::Slot && b->kind != Binding::Kind::Const) {
                            general();
                            break;
                        }
                        // The slot's value is copied before the object on the stack is
                        // overwritten, and the slot keeps its own.
                        sp[-1] = Value(sp[-1].asObject()->slotValues()[b->slot]);
                        break;
                    }
                    if (Object* indexed = indexedObject(i, sp, 0)) {
                        Value out;
                        // The result goes to a separate variable, so when the object does not
                        // answer for this index, the object and index are still on the stack for
                        // step().
                        if (indexed->getIndex(m_, static_cast<uint32_t>(sp[-1].asInt()), out)) {
                            --sp;
                            sp[-1] = std::move(out);
                            break;
                        }
                    }
                    general();
                    break;
                case Op::SetProperty:
                case Op::InitProperty:
                    // A true answer from setIndex means the value is stored, and object, index and
                    // value are dropped together. If it refuses, nothing has been popped.
                    if (Object* indexed = indexedObject(i, sp, 1);
                        indexed &&
                        indexed->setIndex(m_, static_cast<uint32_t>(sp[-2].asInt()), sp[-1])) {
                        sp -= 3;
                        break;
                    }
                    // Only plain slots are written here. Constants go to step(), which passes on
                    // whether the instruction was InitProperty.
                    if (const Binding* b = staticBinding(i, sp[-2]);
                        b && b->kind == Binding::Kind::Slot) {
                        // Coerced while still on the stack: if that throws, the slot keeps its old
                        // value.
                        m_.coerceInPlace(sp[-1], m_.resolveType(b->type));
                        sp[-2].asObject()->slotValues()[b->slot] = std::move(sp[-1]);
                        sp -= 2;
                        break;
                    }
                    general();
                    break;
                case Op::ReturnVoid:
                    // Undefined is coerced as well, so that a method with a declared result type
                    // answers a value of that type.
                    return m_.coerce(Value(), resultType());
                case Op::ReturnValue: {
                    Value result = std::move(*--sp);
                    // If this coercion throws, the index is still on the return, so a handler of
                    // this method that covers the return can catch it.
                    m_.coerceInPlace(result, resultType());
                    return result;
                }
                default:
                    general();
                    break;
            }
        }
    } catch (...) {
        // Stores the index for exceptions of all kinds and decides nothing; run() does that. When
        // step() threw, pc was not assigned and still names the instruction that failed.
        pc_ = pc;
        throw;
    }
}

// The full version of each instruction, including those the loop tries first, since their uncommon
// operands end up here. Unless a case jumps, pc is returned unchanged and the loop moves to the
// next instruction. Operands are popped last pushed first.
uint32_t Frame::step(const Instruction& i, uint32_t pc) {
    switch (i.op) {
        case Op::Bkpt:
        case Op::Nop:
        case Op::Label:
        case Op::Debug:
        case Op::DebugLine:
        case Op::DebugFile:
        case Op::BkptLine:
        case Op::Timestamp:
            break;
        case Op::Throw:
            // Caught by run(), which tries this method's handlers before the callers'.
            throw ScriptException{pop()};
        case Op::GetSuper: {
            const Name n = name(i.a);
            const Value o = pop();
            push(m_.getSuper(o, method_->declaringClass, n));
            break;
        }
        case Op::SetSuper: {
            // Value on top, then the run-time parts of the name, then the object: name() pops too,
            // so these three lines cannot change places.
            const Value v = pop();
            const Name n = name(i.a);
            const Value o = pop();
            m_.setSuper(o, method_->declaringClass, n, v);
            break;
        }
        case Op::Dxns:
            setDefaultXmlNamespace(*unit_.strings[i.a]);
            break;
        case Op::DxnsLate:
            setDefaultXmlNamespace(namespaceUriOf(m_, pop()));
            break;
        case Op::Kill:
            regs_[i.a] = Value();
            break;
        case Op::Jump:
            pc = jump(i.a, pc);
            break;
        case Op::IfTrue:
            pc = branchIf(m_.toBoolean(pop()), i, pc);
            break;
        case Op::IfFalse:
            pc = branchIf(!m_.toBoolean(pop()), i, pc);
            break;
        case Op::IfEq:
        case Op::IfNe:
        case Op::IfStrictEq:
        case Op::IfStrictNe: {
            const Value b = pop();
            const Value a = pop();
            const bool strict = i.op == Op::IfStrictEq || i.op == Op::IfStrictNe;
            const bool same = strict ? m_.strictEquals(a, b) : m_.equals(a, b);
            pc = branchIf((i.op == Op::IfEq || i.op == Op::IfStrictEq) ? same : !same, i, pc);
            break;
        }
        case Op::IfLt:
        case Op::IfLe:
        case Op::IfGt:
        case Op::IfGe: {
            const Value b = pop();
            const Value a = pop();
            pc = branchIf(compare(i.op, a, b), i, pc);
            break;
        }
        case Op::IfNlt:
        case Op::IfNle:
        case Op::IfNgt:
        case Op::IfNge: {
            const Value b = pop();
            const Value a = pop();
            pc = branchIf(!compare(i.op, a, b), i, pc);
            break;
        }
        case Op::LookupSwitch: {
            // table[0] is the default and case n is at n + 1. In a table of 4 entries, index 2
            // goes to table[3], while 3 and -1 both go to table[0]. The sign is tested before the
            // cast to size_t.
            const int32_t index = m_.toInt32(pop());
            const auto& table = code_.switchTables[i.a];
            pc = jump(index >= 0 && static_cast<size_t>(index) + 1 < table.size() ? table[index + 1]
                                                                                  : table[0],
                      pc);
            break;
        }
        case Op::PushWith:
        case Op::PushScope: {
            const Value v = pop();
            if (v.isNull())
                m_.throwError(ErrorType::TypeError, 1009,
                              "Cannot access a property or method of a null object reference.");
            if (v.isUndefined())
                m_.throwError(ErrorType::TypeError, 1010,
                              "A term is undefined and has no properties.");
            // Scope entries hold objects, so a number or string is wrapped before it is pushed.
            Object* o = v.isObject() ? v.asObject() : boxPrimitive(m_, v);
            scopes_.push_back({o, i.op == Op::PushWith});
            break;
        }
        case Op::PopScope:
            scopes_.pop_back();
            break;
        case Op::NextName:
        case Op::NextValue: {
            const int32_t cursor = m_.toInt32(pop());
            const Value o = pop();
            // Cursors count from 1, as 0 means the end of the enumeration; such a cursor or a
            // value that is no object gives undefined.
            if (!o.isObject() || cursor <= 0) {
                push(Value());
                break;
            }
            push(i.op == Op::NextName
                     ? o.asObject()->enumerableName(m_, static_cast<uint32_t>(cursor))
                     : o.asObject()->enumerableValue(static_cast<uint32_t>(cursor)));
            break;
        }
        case Op::HasNext: {
            const int32_t cursor = m_.toInt32(pop());
            const Value o = pop();
            push(Value::integer(o.isObject() ? static_cast<int32_t>(o.asObject()->nextEnumerable(
                                                   static_cast<uint32_t>(cursor)))
                                             : 0));
            break;
        }
        case Op::HasNext2: {
            Value& object = regs_[i.a];
            Value& index = regs_[i.b];
            uint32_t cursor = static_cast<uint32_t>(m_.toInt32(index));
            bool found = false;
            // Goes on up the prototype chain once an object has nothing more to list, starting
            // again at cursor 0. The object register is changed along the way, so the nextname or
            // nextvalue that follows reads from the object that has the property.
            while (object.isObject()) {
                if (const uint32_t next = object.asObject()->nextEnumerable(cursor)) {
                    index = Value::integer(static_cast<int32_t>(next));
                    found = true;
                    break;
                }
                object = Value::object(object.asObject()->proto());
                cursor = 0;
            }
            // At the end both registers are reset, to null and 0, so they keep no hold on the last
            // object visited.
            if (!found) {
                object = Value::null();
                index = Value::integer(0);
            }
            push(Value::boolean(found));
            break;
        }
        case Op::PushNull:
            push(Value::null());
            break;
        case Op::PushUndefined:
            push(Value());
            break;
        case Op::PushByte:
        case Op::PushShort:
        case Op::PushInt:
            push(Value::integer(static_cast<int32_t>(i.a)));
            break;
        case Op::PushTrue:
            push(Value::boolean(true));
            break;
        case Op::PushFalse:
            push(Value::boolean(false));
            break;
        case Op::PushNaN:
            push(Value::number(std::nan("")));
            break;
        case Op::Pop:
            stack_.pop_back();
            break;
        case Op::Dup:
            push(stack_.back());
            break;
        case Op::Swap:
            std::swap(stack_[stack_.size() - 1], stack_[stack_.size() - 2]);
            break;
        case Op::PushString:
            push(Value::string(unit_.strings[i.a]));
            break;
        case Op::PushUInt:
            // A Number, because values above 2147483647 do not fit an int.
            push(Value::number(i.a));
            break;
        case Op::PushDouble:
            push(Value::number(unit_.abc.pool.doubles[i.a]));
            break;
        case Op::PushNamespace:
            push(m_.namespaceValue(unit_.namespaces[i.a]));
            break;
        case Op::Li8:
        case Op::Li16:
        case Op::Li32:
        case Op::Lf32:
        case Op::Lf64:
            pop();
            m_.throwError(ErrorType::RangeError, 1506, "The specified range is invalid.");
        case Op::Si8:
        case Op::Si16:
        case Op::Si32:
        case Op::Sf32:
        case Op::Sf64:
            drop(2);
            m_.throwError(ErrorType::RangeError, 1506, "The specified range is invalid.");
        case Op::NewFunction:
            push(Value::object(m_.newFunction(unit_.methods[i.a].get(), fullScope())));
            break;
        case Op::Call: {
            // The stack holds the function, the receiver and then the arguments. With 2 arguments
            // the receiver is third from the top and the function fourth. `args` points into the
            // stack, so the drop has to wait until the call is over.
            const auto args = top(i.a);
            const Value receiver = stack_[stack_.size() - i.a - 1];
            const Value f = stack_[stack_.size() - i.a - 2];
            const Value r = m_.call(f, receiver, args);
            drop(i.a + 2);
            push(r);
            break;
        }
        case Op::Construct: {
            const auto args = top(i.a);
            const Value f = stack_[stack_.size() - i.a - 1];
            const Value r = m_.construct(f, args);
            drop(i.a + 1);
            push(r);
            break;
        }
        case Op::CallMethod:
            m_.notSupported("callmethod");
            m_.throwError(ErrorType::VerifyError, 1028,
                          "Method dispatch id " + std::to_string(i.a) + " is not available.");
        case Op::CallStatic: {
            // Here i.b is the argument count and i.a the method's index, unlike in Call, where i.a
            // is the count.
            const auto args = top(i.b);
            const Value receiver = stack_[stack_.size() - i.b - 1];
            Method* callee = unit_.methods[i.a].get();
            const Value r = m_.invoke(callee, receiver, args, callee->savedScope());
            drop(i.b + 1);
            push(r);
            break;
        }
        case Op::CallSuper:
        case Op::CallSuperVoid:
        case Op::CallProperty:
        case Op::CallPropVoid:
        case Op::CallPropLex:
        case Op::ConstructProp: {
            Value r;
            if (i.runtimeName == RuntimeName::None) {
                // The arguments stay on the stack, which the call does not touch, instead
                // of being copied out for each call.
                r = callNamed(i, stack_[stack_.size() - i.b - 1], unit_.names[i.a], top(i.b));
                drop(i.b + 1);
            } else {
                // The run-time name lies between the object and the arguments.
                std::vector<Value> args(stack_.end() - i.b, stack_.end());
                // The arguments were copied out just before, so they can be dropped to bring the
                // run-time name to the top for name() to pop.
                drop(i.b);
                const Name n = name(i.a);
                r = callNamed(i, pop(), n, args);
            }
            // The void forms leave nothing on the stack, and the result is thrown away.
            if (i.op != Op::CallPropVoid && i.op != Op::CallSuperVoid) push(std::move(r));
            break;
        }
        case Op::ReturnVoid:
        case Op::ReturnValue:
            // execute() returns for these itself and never passes them on.
            break;
        case Op::ConstructSuper: {
            const auto args = top(i.a);
            const Value& o = stack_[stack_.size() - i.a - 1];
            // Taken from the class that declares the constructor, not from the object's class, so
            // that each constructor in a chain runs the next one up.
            ClassObject* base = method_->declaringClass ? method_->declaringClass->base : nullptr;
            if (!base)
                m_.throwError(ErrorType::VerifyError, 1035,
                              "Illegal super expression found in method.");
            // A base without a constructor is skipped, but the object and arguments are still
            // removed.
            if (base->instanceInit) m_.invoke(base->instanceInit, o, args, base->scope);
            drop(i.a + 1);
            break;
        }
        case Op::Sxi1:
            // The lowest bit is the sign: 1 becomes -1 and 0 stays 0.
            push(Value::integer((m_.toInt32(pop()) & 1) ? -1 : 0));
            break;
        case Op::Sxi8:
            // 255 becomes -1 and 127 stays 127; higher bits are ignored.
            push(Value::integer(static_cast<int8_t>(m_.toInt32(pop()) & 0xFF)));
            break;
        case Op::Sxi16:
            push(Value::integer(static_cast<int16_t>(m_.toInt32(pop()) & 0xFFFF)));
            break;
        case Op::ApplyType: {
            const auto args = top(i.a);
            const Value factory = stack_[stack_.size() - i.a - 1];
            ClassObject* cls = m_.applyType(factory, args);
            drop(i.a + 1);
            push(Value::object(cls));
            break;
        }
        case Op::NewObject: {
            Object* o = m_.newObject();
            // The stack holds name and value in turn. With 2 properties `base` is 4 below the end,
            // the pair k = 1 is at base + 2 and base + 3, and the pairs are set in the order they
            // were pushed.
            const size_t base = stack_.size() - 2 * i.a;
            for (uint32_t k = 0; k < i.a; ++k)
                o->dynamic().set(m_.names().atom(*m_.toString(stack_[base + 2 * k])),
                                 stack_[base + 2 * k + 1]);
            drop(2 * i.a);
            push(Value::object(o));
            break;
        }
        case Op::NewArray: {
            std::vector<Value> items(stack_.end() - i.a, stack_.end());
            drop(i.a);
            push(Value::object(m_.newArray(std::move(items))));
            break;
        }
        case Op::NewActivation:
            // A new object at each execution, so closures made in different calls do not share
            // variables.
            push(Value::object(makeScopeObject(activationTraits())));
            break;
        case Op::NewClass: {
            const Value base = pop();
            push(Value::object(m_.newClass(unit_, i.a, base, fullScope())));
            break;
        }
        case Op::GetDescendants: {
            const Name n = name(i.a);
            const Value o = pop();
            push(xmlDescendants(m_, o, n));
            break;
        }
        case Op::NewCatch:
            push(Value::object(makeScopeObject(catchTraits(i.a))));
            break;
        case Op::FindPropStrict:
        case Op::FindProperty: {
            const Name n = name(i.a);
            Object* found = findInScopes(i, n).object;
            // Reported before the throw, which leaves this case. FindProperty does not report,
            // because a missing name is no error for it.
            if (!found && i.op == Op::FindPropStrict) m_.noteUndefinedLibraryName(n);
            if (!found && i.op == Op::FindPropStrict)
                m_.throwError(ErrorType::ReferenceError, 1065,
                              "Variable " + toUtf8(m_.names().text(n.name)) + " is not defined.");
            // Only FindProperty gets here without a holder; it answers the global object, and the
            // instruction that follows works on that.
            if (!found) found = globalObject();
            push(Value::object(found));
            break;
        }
        case Op::FindDef: {
            Object* found = m_.findDefinition(m_.multiname(unit_, i.a));
            if (!found) m_.throwError(ErrorType::ReferenceError, 1065, "Variable is not defined.");
            push(Value::object(found));
            break;
        }
        case Op::GetLex: {
            // Taken straight from the pool: nothing is popped for the name here.
            const Name& n = unit_.names[i.a];
            const auto [found, binding] = findInScopes(i, n);
            if (!found) m_.noteUndefinedLibraryName(n);
            if (!found)
                m_.throwError(ErrorType::ReferenceError, 1065,
                              "Variable " + toUtf8(m_.names().text(n.name)) + " is not defined.");
            // When a scope's trait held the name, its binding is used directly and the name is not
            // searched a second time.
            push(binding ? m_.getBinding(Value::object(found), found, *binding, n)
                         : m_.getProperty(Value::object(found), n));
            break;
        }
        case Op::SetProperty:
        case Op::InitProperty: {
            // The object is second from the top only when the name has no parts on the stack. With
            // a computed name staticBinding answers null before it looks at the value.
            if (const Binding* b = staticBinding(i, stack_[stack_.size() - 2])) {
                const Value& o = stack_[stack_.size() - 2];
                m_.setBinding(o, o.asObject(), *b, unit_.names[i.a], stack_.back(),
                              i.op == Op::InitProperty);
                drop(2);
                break;
            }
            // A computed name lies between the value and the object, which fixes the order of
            // these pops.
            const Value v = pop();
            const Name n = name(i.a);
            const Value o = pop();
            m_.setProperty(o, n, v, i.op == Op::InitProperty);
            break;
        }
        case Op::GetLocal:
        case Op::GetLocal0:
        case Op::GetLocal1:
        case Op::GetLocal2:
        case Op::GetLocal3:
            push(regs_[i.a]);
            break;
        case Op::SetLocal:
        case Op::SetLocal0:
        case Op::SetLocal1:
        case Op::SetLocal2:
        case Op::SetLocal3:
            regs_[i.a] = pop();
            break;
        case Op::GetGlobalScope:
            push(Value::object(globalObject()));
            break;
        case Op::GetScopeObject:
            push(Value::object(scopes_[i.a].object));
            break;
        case Op::GetOuterScope:
            // Checked at run time: when the method was decoded, only the presence of an outer
            // chain was passed on, not its length.
            if (i.a >= saved_.size())
                m_.throwError(ErrorType::VerifyError, 1019,
                              "Getouterscope " + std::to_string(i.a) + " is out of bounds.");
            push(Value::object(saved_[i.a].object));
            break;
        case Op::GetProperty: {
            if (const Binding* b = staticBinding(i, stack_.back())) {
                Value& top = stack_.back();
                // A loop over an array reads its length at every turn: without a call.
                if (b->kind == Binding::Kind::Accessor && b->getter == m_.builtins().arrayLength)
                    if (const ArrayObject* a = asArray(top.asObject())) {
                        top = Value::number(static_cast<double>(a->items.size()));
                        break;
                    }
                // The object's slot receives the result. The reference stays valid during a
                // getter's call, because nested frames take other slots and the chunks are not
                // moved.
                top = m_.getBinding(top, top.asObject(), *b, unit_.names[i.a]);
                break;
            }
            const Name n = name(i.a);
            const Value o = pop();
            push(m_.getProperty(o, n));
            break;
        }
        case Op::DeleteProperty: {
            const Name n = name(i.a);
            const Value o = pop();
            push(Value::boolean(m_.deleteProperty(o, n)));
            break;
        }
        case Op::GetSlot: {
            Object* o = objectOrThrow(pop());
            // Called only for its checks; the information it returns is not needed for a read.
            slotInfo(o, i.a);
            push(o->slotValues()[i.a - 1]);
            break;
        }
        case Op::SetSlot: {
            const Value v = pop();
            Object* o = objectOrThrow(pop());
            const auto* info = slotInfo(o, i.a);
            // The coercion finishes before the store, so an error leaves the slot unchanged.
            o->slotValues()[i.a - 1] = m_.coerce(v, m_.resolveType(info->type));
            break;
        }
        case Op::GetGlobalSlot:
        case Op::SetGlobalSlot: {
            Object* global = globalObject();
            const auto* info = slotInfo(global, i.a);
            if (i.op == Op::GetGlobalSlot)
                push(global->slotValues()[i.a - 1]);
            else
                global->slotValues()[i.a - 1] = m_.coerce(pop(), m_.resolveType(info->type));
            break;
        }
        case Op::ConvertS:
            push(Value::string(m_.toString(pop())));
            break;
        case Op::EscXElem: {
            const Value v = pop();
            // XML is written out with its markup kept; the text of other values is escaped so that
            // it cannot be read as markup.
            if (XmlObject* x = asXml(v))
                push(Value::string(xmlLibrary(m_).toXmlString(x)));
            else if (XmlListObject* l = asXmlList(v))
                push(Value::string(xmlLibrary(m_).toXmlString(l)));
            else
                push(Value::string(escapeXml(*m_.toString(v), false)));
            break;
        }
        case Op::EscXAttr:
            push(Value::string(escapeXml(*m_.toString(pop()), true)));
            break;
        case Op::ConvertI:
        case Op::CoerceI:
            if (!stack_.back().isInt()) push(Value::integer(m_.toInt32(pop())));
            break;
        case Op::ConvertU:
        case Op::CoerceU:
            // Unsigned results reach 4294967295 and are made as Numbers: -1 becomes 4294967295.
            push(Value::number(m_.toUint32(pop())));
            break;
        case Op::ConvertD:
        case Op::CoerceD:
            // Integral Numbers are kept as ints: a number is already what this makes.
            if (!stack_.back().isNumber()) push(Value::number(m_.toNumber(pop())));
            break;
        case Op::ConvertB:
        case Op::CoerceB:
            push(Value::boolean(m_.toBoolean(pop())));
            break;
        case Op::ConvertO:
            objectOrThrowForConvert(stack_.back());
            break;
        case Op::CheckFilter:
            if (asXml(stack_.back()) || asXmlList(stack_.back())) break;
            m_.throwError(ErrorType::TypeError, 1123,
                          "Filter operator not supported on type " +
                              toUtf8(m_.className(stack_.back())) + ".");
        case Op::Coerce:
            m_.coerceInPlace(stack_.back(), m_.resolveType(&unit_, i.a));
            break;
        case Op::CoerceA:
            break;
        case Op::CoerceS: {
            const Value v = pop();
            // Null and undefined both become null here, while ConvertS turns them into the words
            // "null" and "undefined".
            push(v.isNullish() ? Value::null() : Value::string(m_.toString(v)));
            break;
        }
        case Op::CoerceO: {
            if (stack_.back().isUndefined()) stack_.back() = Value::null();
            break;
        }
        case Op::AsType: {
            const Value v = pop();
            // A value of another type gives null instead of an error.
            push(m_.isType(v, m_.resolveType(&unit_, i.a)) ? v : Value::null());
            break;
        }
        case Op::AsTypeLate:
        case Op::IsTypeLate: {
            const Value type = pop();
            const Value v = pop();
            auto* cls = type.isObject() ? dynamic_cast<ClassObject*>(type.asObject()) : nullptr;
            // Anything that is not a class object, null included, is an error for both
            // instructions.
            if (!cls)
                m_.throwError(ErrorType::TypeError, 1041,
                              "The right-hand side of operator must be a class.");
            const bool is = m_.isType(v, cls);
            push(i.op == Op::IsTypeLate ? Value::boolean(is) : is ? v : Value::null());
            break;
        }
        case Op::IsType: {
            const Value v = pop();
            push(Value::boolean(m_.isType(v, m_.resolveType(&unit_, i.a))));
            break;
        }
        case Op::Negate: {
            const Value v = pop();
            // Two ints have no negative among the ints: 0 gives -0, and -2147483648 gives
            // 2147483648. Both become Numbers.
            push(v.isInt() && v.asInt() != 0 && v.asInt() != INT32_MIN
                     ? Value::integer(-v.asInt())
                     : Value::number(-m_.toNumber(v)));
            break;
        }
        case Op::Increment: {
            const Value v = pop();
            // 2147483647 has no int successor, so it becomes the Number 2147483648; IncrementI
            // would wrap instead.
            push(v.isInt() && v.asInt() != INT32_MAX ? Value::integer(v.asInt() + 1)
                                                     : Value::number(m_.toNumber(v) + 1));
            break;
        }
        case Op::Decrement: {
            const Value v = pop();
            push(v.isInt() && v.asInt() != INT32_MIN ? Value::integer(v.asInt() - 1)
                                                     : Value::number(m_.toNumber(v) - 1));
            break;
        }
        case Op::IncLocal:
            // Adds as a Number and does not wrap, unlike IncLocalI below.
            regs_[i.a] = Value::number(m_.toNumber(regs_[i.a]) + 1);
            break;
        case Op::DecLocal:
            regs_[i.a] = Value::number(m_.toNumber(regs_[i.a]) - 1);
            break;
        case Op::IncLocalI:
            regs_[i.a] = Value::integer(
                static_cast<int32_t>(static_cast<uint32_t>(m_.toInt32(regs_[i.a])) + 1u));
            break;
        case Op::DecLocalI:
            regs_[i.a] = Value::integer(
                static_cast<int32_t>(static_cast<uint32_t>(m_.toInt32(regs_[i.a])) - 1u));
            break;
        case Op::TypeOf:
            push(Value::string(m_.typeOf(pop())));
            break;
        case Op::Not:
            push(Value::boolean(!m_.toBoolean(pop())));
            break;
        case Op::BitNot:
            push(Value::integer(~m_.toInt32(pop())));
            break;
        case Op::Add: {
            const Value b = pop();
            Value a = pop();
            // `a` was moved off the stack, so the register may be the only other holder of the
            // string. The index is passed because the test reads the instructions after this one.
            // On false `a` is unchanged and the general add follows.
            if (a.isString() && appendForRegister(a, b, pc)) {
                push(std::move(a));
                break;
            }
            push(m_.add(a, b));
            break;
        }
        case Op::Subtract:
        case Op::Multiply:
        case Op::Divide:
        case Op::Modulo: {
            const Value b = pop();
            const Value a = pop();
            // Reached when an operand is not a number yet: "6" * 2 converts the string and gives
            // 12.
            push(Value::number(arithmetic(i.op, m_.toNumber(a), m_.toNumber(b))));
            break;
        }
        case Op::LShift:
        case Op::RShift:
        case Op::URShift:
        case Op::BitAnd:
        case Op::BitOr:
        case Op::BitXor: {
            const Value b = pop();
            const Value a = pop();
            const int32_t x = m_.toInt32(a);
            // Only the low five bits of the shift count are used, so 1 << 33 is 2.
            switch (i.op) {
                case Op::LShift:
                    push(Value::integer(
                        static_cast<int32_t>(static_cast<uint32_t>(x) << (m_.toUint32(b) & 31))));
                    break;
                case Op::RShift:
                    push(Value::integer(x >> (m_.toUint32(b) & 31)));
                    break;
                case Op::URShift:
                    // -1 >>> 0 is 4294967295, which does not fit an int, so this is the one bit
                    // operation here that gives a Number.
                    push(Value::number(static_cast<uint32_t>(x) >> (m_.toUint32(b) & 31)));
                    break;
                case Op::BitAnd:
                    push(Value::integer(x & m_.toInt32(b)));
                    break;
                case Op::BitOr:
                    push(Value::integer(x | m_.toInt32(b)));
                    break;
                default:
                    push(Value::integer(x ^ m_.toInt32(b)));
                    break;
            }
            break;
        }
        case Op::Equals:
        case Op::StrictEquals: {
            const Value b = pop();
            const Value a = pop();
            push(Value::boolean(i.op == Op::Equals ? m_.equals(a, b) : m_.strictEquals(a, b)));
            break;
        }
        case Op::LessThan:
        case Op::LessEquals:
        case Op::GreaterThan:
        case Op::GreaterEquals: {
            const Value b = pop();
            const Value a = pop();
            // Each comparison has a branch with the same rule, so compare() serves both and they
            // agree on NaN.
            const Op branch = i.op == Op::LessThan      ? Op::IfLt
                              : i.op == Op::LessEquals  ? Op::IfLe
                              : i.op == Op::GreaterThan ? Op::IfGt
                                                        : Op::IfGe;
            push(Value::boolean(compare(branch, a, b)));
            break;
        }
        case Op::InstanceOf: {
            const Value type = pop();
            const Value v = pop();
            push(Value::boolean(instanceOf(m_, v, type)));
            break;
        }
        case Op::In: {
            // The object is on top and the name below it, the reverse of a property access.
            const Value o = pop();
            const Value n = pop();
            Name property = Name::publicName(0);
            // Fills the empty public name from the value, so that 3 in array is asked with index 3
            // and not only with the name "3".
            runtimeLocalName(property, n);
            push(Value::boolean(m_.hasProperty(o, property)));
            break;
        }
        case Op::IncrementI:
            push(Value::integer(
                static_cast<int32_t>(static_cast<uint32_t>(m_.toInt32(pop())) + 1u)));
            break;
        case Op::DecrementI:
            push(Value::integer(
                static_cast<int32_t>(static_cast<uint32_t>(m_.toInt32(pop())) - 1u)));
            break;
        case Op::NegateI:
            push(Value::integer(
                static_cast<int32_t>(0u - static_cast<uint32_t>(m_.toInt32(pop())))));
            break;
        case Op::AddI:
        case Op::SubtractI:
        case Op::MultiplyI: {
            // The right operand is popped first, which matters for the subtraction. Only the low
            // 32 bits are kept: 65536 * 65536 gives 0.
            const auto b = static_cast<uint32_t>(m_.toInt32(pop()));
            const auto a = static_cast<uint32_t>(m_.toInt32(pop()));
            push(Value::integer(static_cast<int32_t>(wrappingArithmetic(i.op, a, b))));
            break;
        }
    }
    return pc;
}

}  // namespace

// Runs an ABC method with its scope chain. `callee` is the function object called, or null, in
// which case an arguments object gets a closure made for it.
Value Machine::runBytecode(Method* method, const Value& self, std::span<const Value> args,
                           const ScopeChain& scope, FunctionObject* callee) {
    // Decoding happens once, at the first call that gets this far, and leaves either code or a
    // fault. The scope chain of that first call decides whether the body is checked as having an
    // outer scope.
    if (!method->code && !method->fault) {
        try {
            method->code =
                buildMethodCode(method->unit->abc, method->index,
                                scope.empty() ? OuterScope::Absent : OuterScope::Present);
        } catch (const VerifyError& e) {
            // Kept so that later calls fail in the same way without decoding the body again.
            method->fault = e;
        }
    }
    if (method->fault) {
        // The text up to the first ": " is cut off before the script's error is made: "A: B: c"
        // gives "B: c". A text without that separator is used whole.
        const std::string text = method->fault->what();
        const size_t colon = text.find(": ");
        throw ScriptException{
            makeError(ErrorType::VerifyError, method->fault->id(),
                      fromUtf8(colon == std::string::npos ? text : text.substr(colon + 2)))};
    }
    // The frame is a temporary that lasts until run() has returned or thrown; its end gives back
    // the slots and restores the xml namespace.
    return Frame(*this, method, scope).run(self, args, callee);
}

}  // namespace swf::avm2
