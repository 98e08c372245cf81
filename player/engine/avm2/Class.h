#pragma once
// Methods, trait tables, classes and functions: what the machine binds names to.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "avm2/AbcFile.h"
#include "avm2/MethodCode.h"
#include "avm2/Object.h"
#include "avm2/VerifyError.h"

namespace swf::avm2 {

class AbcUnit;
class ClassObject;
struct Method;

// One saved scope: the object and whether it was pushed by `pushwith`.
struct ScopeEntry {
    Object* object = nullptr;
    bool with = false;
};
using ScopeChain = std::vector<ScopeEntry>;

using NativeFunction =
    std::function<Value(Machine&, const Value& self, std::span<const Value> args)>;

// Code a name can be bound to: a method of an ABC block, decoded at its first call, or a native
// function of the built-in library.
struct Method {
    AbcUnit* unit = nullptr;
    uint32_t index = 0;
    NativeFunction native;
    String name;                            // for messages
    ClassObject* declaringClass = nullptr;  // for getsuper/callsuper
    bool isStaticOfClass = false;
    uint32_t declaredParams = 0;  // the `length` of function objects

    // The saved scope chain of methods bound to a class or script (functions carry their own).
    const ScopeChain* scope = nullptr;
    // That chain, or an empty one: a reference either way, so calls copy no chain.
    const ScopeChain& savedScope() const {
        static const ScopeChain none;
        return scope ? *scope : none;
    }

    // Decoded on first use; a verify fault is kept and thrown on every call.
    std::optional<MethodCode> code;
    std::optional<VerifyError> fault;
    // Traits of the activation object and of each handler's catch scope, built on first use.
    std::unique_ptr<Traits> activationTraits;
    std::vector<std::unique_ptr<Traits>> catchTraits;
};

// The declared type of a slot, parameter or return value, resolved on first use.
struct TypeRef {
    AbcUnit* unit = nullptr;
    uint32_t multiname = 0;          // 0 = any
    ClassObject* builtin = nullptr;  // set directly for built-in traits
};

struct Binding {
    enum class Kind : uint8_t { Slot, Const, Method, Accessor };
    Kind kind = Kind::Slot;
    uint32_t slot = 0;  // 0-based
    Method* method = nullptr;
    Method* getter = nullptr;
    Method* setter = nullptr;
    TypeRef type;
    bool isFinal = false;
};

// Names to bindings for one trait table (instance, static, script or activation), keyed by
// namespace and local name, plus the types and initial values of its slots.
class Traits {
public:
    struct SlotInfo {
        TypeRef type;
        Value initial;  // already the type's default when no value was given
        bool hasExplicitDefault = false;
    };

    Binding* find(NamespaceId ns, Atom name);
    const Binding* find(NamespaceId ns, Atom name) const;
    // The first binding in any of `namespaces`.
    const Binding* find(std::span<const NamespaceId> namespaces, Atom name) const;
    Binding& add(NamespaceId ns, Atom name, Binding b);
    // Points every name bound to `old` (an interface alias, a protected alias) at `replacement`.
    void rebind(const Binding& old, const Binding& replacement);
    // Adds a slot; id 0 takes the next free position. Returns the 0-based index.
    uint32_t addSlot(uint32_t slotId, SlotInfo info);
    const std::vector<SlotInfo>& slotInfo() const { return slots_; }
    std::vector<SlotInfo>& slotInfo() { return slots_; }
    // Every binding with its key, for copying a base class's table and for describeType.
    const std::unordered_map<uint64_t, Binding>& all() const { return bindings_; }
    static uint64_t key(NamespaceId ns, Atom name) {
        return static_cast<uint64_t>(ns) << 32 | name;
    }
    // Names this table as it is now: never given to another table, changed whenever the table
    // changes, so that something remembered of a table by its serial is never wrong.
    uint64_t serial() const { return serial_.value; }

private:
    struct Serial {
        static uint64_t next();
        uint64_t value = next();
        Serial() = default;
        Serial(const Serial&) : value(next()) {}
        Serial& operator=(const Serial&) {
            value = next();
            return *this;
        }
    };
    Serial serial_;

    std::unordered_map<uint64_t, Binding> bindings_;
    std::vector<SlotInfo> slots_;
};

// A function object: a method with the scope chain it was created in; a method closure also
// binds `this`.
class FunctionObject : public Object {
public:
    FunctionObject(ClassObject* cls, Object* proto, Method* method)
        : Object(cls, proto), method_(method) {}

    Method* method() const { return method_; }
    ScopeChain& scope() { return scope_; }
    const ScopeChain& scope() const { return scope_; }
    const std::optional<Value>& boundThis() const { return boundThis_; }
    void bindThis(Value v) { boundThis_ = std::move(v); }
    // `prototype` for use as a constructor, made on first use.
    Object* prototypeObject = nullptr;

    void trace(Marker& m) const override;

private:
    Method* method_;
    ScopeChain scope_;
    std::optional<Value> boundThis_;
};

// Built-in classes whose values are primitives or need special coercion. Void stays last: the
// coercion's table (Machine::kKindsKept) has one entry per type up to it.
enum class BuiltinType : uint8_t {
    None,
    Object,
    Int,
    UInt,
    Number,
    Boolean,
    String,
    Class,
    Function,
    Array,
    Void
};

class ClassObject : public Object {
public:
    ClassObject(ClassObject* classClass, Object* proto) : Object(classClass, proto) {}

    String qualifiedName;  // "pkg::Name" or "Name"
    String localName;
    NamespaceId nameNs = 0;
    Atom nameAtom = 0;
    ClassObject* base = nullptr;
    std::vector<ClassObject*> interfaces;  // directly listed and inherited
    bool isInterface = false;
    bool isFinal = false;
    bool isSealed = true;
    BuiltinType builtin = BuiltinType::None;
    Traits instanceTraits;
    Traits staticTraits;
    Object* prototype = nullptr;
    Method* instanceInit = nullptr;
    // Instance methods and the constructor see the class object on their chain; static
    // methods and the class initialiser only what was in scope at newclass (so a static method
    // named like a global does not find itself).
    ScopeChain scope;
    ScopeChain staticScope;
    std::optional<NamespaceId> protectedNs;
    // Native instances (arrays, errors...) are allocated by the built-in ancestor.
    std::function<Object*(Machine&, ClassObject* cls)> allocate;
    // Calling the class as a function (int(x), String(x)); null: a cast.
    NativeFunction callAsFunction;
    // The element type of a Vector class; the Vector generic itself has none.
    ClassObject* vectorElement = nullptr;
    bool isVectorGeneric = false;
    // A built-in class (or a subclass of one) not fully built yet: its missing members say so.
    bool partial = false;

    bool isSubclassOf(const ClassObject* other) const;
    bool implements(const ClassObject* iface) const;
    void trace(Marker& m) const override;
};

}  // namespace swf::avm2
