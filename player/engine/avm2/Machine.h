#pragma once
// The second script machine: the loaded ABC blocks and their definitions, the built-in library,
// property access with namespace sets, calls and construction, the conversions and coercions,
// and the script errors. Interpreter.cpp runs method bodies on it; builtins/ fills its library.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "avm2/AbcFile.h"
#include "avm2/Class.h"
#include "avm2/ClassAliases.h"
#include "avm2/Heap.h"
#include "avm2/Limits.h"
#include "avm2/Names.h"
#include "avm2/Timers.h"
#include "avm2/Value.h"
#include "model/LongScriptWatch.h"

namespace swf::avm2 {

class ArrayObject;
struct XmlLibrary;

// A script-level exception travelling through native frames: any value can be thrown.
struct ScriptException {
    Value value;
};

// A name as an instruction uses it: one local name (or any) and the namespaces to try.
struct Name {
    Atom name = 0;
    bool anyName = false;
    std::span<const NamespaceId> set;  // a Multiname's set
    NamespaceId single = 0;            // a qualified name's one namespace
    bool useSingle = false;
    bool anyNamespace = false;
    bool attribute = false;
    // Set when the runtime name was an integral number: arrays index with it directly.
    std::optional<uint32_t> index;
    // Set when the runtime name was an object: dictionaries key by the object itself.
    Object* objectKey = nullptr;

    std::span<const NamespaceId> nss() const {
        return useSingle ? std::span<const NamespaceId>(&single, 1) : set;
    }
    bool hasPublic() const;
    static Name qualified(NamespaceId ns, Atom name);
    static Name publicName(Atom name) { return qualified(NameTable::kPublic, name); }
};

// One ABC block loaded into the machine, with its pools translated to interned names.
class AbcUnit {
public:
    AbcFile abc;
    std::vector<std::unique_ptr<Method>> methods;
    std::vector<NamespaceId> namespaces;
    std::vector<std::vector<NamespaceId>> nsSets;
    std::vector<Name> names;            // the multiname pool as names
    std::vector<Atom> atoms;            // string pool as atoms
    std::vector<StringRef> strings;     // string pool as runtime strings
    std::vector<ClassObject*> classes;  // set by newclass
    struct Script {
        Object* global = nullptr;
        bool initialised = false;
        ScopeChain scope;
        std::unique_ptr<Traits> traits;
    };
    std::vector<Script> scripts;
    std::vector<ClassObject*> typeCache;  // multiname index to resolved class
};

// Frame scripts registered with MovieClip.addFrameScript, and whether each clip plays; the host
// that runs the timeline reads them.
class FrameScripts {
public:
    void set(const Value& clip, int frame, const Value& function);
    // The script of `frame` (0-based) of `clip`, or null.
    const Value* find(const Object* clip, int frame) const;
    void setPlaying(const Value& clip, bool playing);
    bool isPlaying(const Object* clip) const;
    void trace(Marker& m) const;
    // Hears stop() and play(), so the host can move the clip's timeline.
    std::function<void(const Object* clip, bool playing)> onPlayingChanged;

private:
    std::unordered_map<const Object*, std::map<int, Value>> scripts_;
    std::unordered_map<const Object*, bool> playing_;
};

enum class ErrorType : uint8_t {
    Error,
    TypeError,
    ReferenceError,
    RangeError,
    ArgumentError,
    VerifyError,
    SyntaxError,
    URIError,
    EvalError,
    SecurityError,
    DefinitionError,
    UninitializedError,
    StackOverflowError,
    ScriptTimeoutError,
    EOFError,
    IOError,
    IllegalOperationError,
    MemoryError
};

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    NameTable& names() { return names_; }
    Heap& heap() { return heap_; }

    // --- loading -------------------------------------------------------------------------------
    // Parses and registers a block; a structural fault throws VerifyError and registers nothing.
    // Without `lazy` the block's last script runs now (its errors propagate as ScriptException).
    AbcUnit& load(std::span<const uint8_t> bytes, bool lazy);
    // The class or other definition named "pkg.Name" / "pkg::Name" / "Name", initialising its
    // script if needed; undefined when nothing defines it.
    Value definitionByName(const String& qualifiedName);

    // --- objects ---------------------------------------------------------------------------------
    Object* newObject();
    ArrayObject* newArray(std::vector<Value> items = {});
    FunctionObject* newFunction(Method* method, ScopeChain scope);
    FunctionObject* newNativeFunction(const char* name, NativeFunction fn, uint32_t length = 0);
    Method* nativeMethod(const char* name, NativeFunction fn, uint32_t length = 0);
    // An instance of `cls` with its slots at their defaults, before any constructor runs.
    Object* allocateInstance(ClassObject* cls);

    // --- property access -----------------------------------------------------------------------
    Value getProperty(const Value& object, const Name& name);
    void setProperty(const Value& object, const Name& name, const Value& value,
                     bool initialise = false);
    bool deleteProperty(const Value& object, const Name& name);
    bool hasProperty(const Value& object, const Name& name);
    Value callProperty(const Value& object, const Name& name, std::span<const Value> args,
                       bool lex = false);
    Value constructProperty(const Value& object, const Name& name, std::span<const Value> args);
    Value getSuper(const Value& object, ClassObject* declaring, const Name& name);
    void setSuper(const Value& object, ClassObject* declaring, const Name& name,
                  const Value& value);
    Value callSuper(const Value& object, ClassObject* declaring, const Name& name,
                    std::span<const Value> args);
    // The class whose traits and prototype a value uses (String for strings, ...).
    ClassObject* classOf(const Value& v);
    const Binding* findTrait(ClassObject* cls, const Name& name) const;
    // The trait table that applies to an object: its class's, or its own for globals and
    // activations.
    const Traits* traitsOf(Object* o) const;
    // The trait binding `name` has on `o` (its own traits first, then its class's), or null.
    const Binding* bindingOf(Object* o, const Name& name) const;
    // Names the trait tables bindingOf looks in for `o`: objects with the same key find the same
    // binding for the same name. 0 when there is none to name.
    static uint64_t bindingKey(const Object* o) {
        // Two serials side by side; past 2^32 tables (never, in practice) nothing is remembered.
        constexpr uint64_t kLimit = uint64_t{1} << 32;
        const uint64_t cls = o->cls() ? o->cls()->instanceTraits.serial() : 0;
        const uint64_t own = o->ownTraits ? o->ownTraits->serial() : 0;
        if (cls >= kLimit || own >= kLimit) return 0;
        return own << 32 | cls;
    }
    // Reading and writing through a binding found already (slot, method, accessor). A slot's
    // read is inline: a class or a constant found by name is read this way at every use.
    Value getBinding(const Value& object, Object* holder, const Binding& b, const Name& name) {
        if (b.kind == Binding::Kind::Slot || b.kind == Binding::Kind::Const)
            return holder ? holder->slotValues()[b.slot] : Value();
        return getCallableBinding(object, b, name);
    }
    void setBinding(const Value& object, Object* holder, const Binding& b, const Name& name,
                    const Value& value, bool initialise);
    Value getPublic(const Value& object, const char* name) {
        return getProperty(object, Name::publicName(names_.atom(name)));
    }
    void setPublic(const Value& object, const char* name, const Value& v) {
        setProperty(object, Name::publicName(names_.atom(name)), v);
    }

    // --- calls ---------------------------------------------------------------------------------
    Value call(const Value& function, const Value& self, std::span<const Value> args);
    Value construct(const Value& constructor, std::span<const Value> args);
    // Runs a method with `self` and `args` under `scope` (the saved chain).
    Value invoke(Method* method, const Value& self, std::span<const Value> args,
                 const ScopeChain& scope, FunctionObject* callee = nullptr);
    Value runBytecode(Method* method, const Value& self, std::span<const Value> args,
                      const ScopeChain& scope, FunctionObject* callee);
    // A bound method closure; reading the same method of the same object twice gives one object.
    FunctionObject* methodClosure(Method* method, const Value& self);

    // --- scripts and classes -------------------------------------------------------------------
    void ensureScriptInitialised(AbcUnit& unit, uint32_t script);
    ClassObject* newClass(AbcUnit& unit, uint32_t index, const Value& base,
                          const ScopeChain& scope);
    // Finds `name` on the scope chain (locals innermost first, then the saved chain), then in
    // the domain; null when nothing has it.
    Object* findProperty(const Name& name, std::span<const ScopeEntry> local,
                         const ScopeChain& saved);
    // The part of findProperty after the scope chain: the domain, then the global object's own
    // dynamic properties. For a caller that searched the chain itself.
    Object* findBeyondScopes(const Name& name, std::span<const ScopeEntry> local,
                             const ScopeChain& saved);
    Object* findDefinition(const Name& name);
    // The class a type name of `unit` names; null for the any type (index 0).
    ClassObject* resolveType(AbcUnit* unit, uint32_t multiname) {
        if (!unit || multiname == 0) return nullptr;
        if (ClassObject* known = unit->typeCache[multiname]) return known;
        return resolveNewType(unit, multiname);
    }
    ClassObject* resolveType(const TypeRef& type) {
        return type.builtin ? type.builtin : resolveType(type.unit, type.multiname);
    }
    ClassObject* applyType(const Value& factory, std::span<const Value> args);
    ClassObject* vectorClassOf(ClassObject* element);
    Name multiname(AbcUnit& unit, uint32_t index) const;
    // The value a slot of type `cls` holds before anything is stored.
    Value defaultFor(ClassObject* cls);
    Value namespaceValue(NamespaceId ns);
    Value constant(AbcUnit& unit, ConstantRef ref);

    // --- conversions ---------------------------------------------------------------------------
    double toNumber(const Value& v);
    StringRef toString(const Value& v);
    String toStringValue(const Value& v) { return *toString(v); }
    bool toBoolean(const Value& v) const;
    int32_t toInt32(const Value& v);
    uint32_t toUint32(const Value& v);
    Value toPrimitive(const Value& v, bool preferString);
    // `v` as a value of `type` (null: any type), or TypeError 1034.
    Value coerce(const Value& v, ClassObject* type) {
        return isAlreadyOf(v, type) ? v : coerceOther(v, type);
    }
    // coerce() for a value that can be replaced where it lies: one already of the type stays
    // untouched, uncopied.
    void coerceInPlace(Value& v, ClassObject* type) {
        if (!isAlreadyOf(v, type)) v = coerceOther(v, type);
    }
    // Whether coerce gives `v` back as it is, in the cases quick to tell: calls and returns
    // coerce every argument and result.
    static bool isAlreadyOf(const Value& v, const ClassObject* type) {
        if (!type) return true;
        if (type->builtin == BuiltinType::None) return v.isObject() && v.asObject()->cls() == type;
        // A table rather than a switch: a jump table's branch mispredicts on every other call.
        return kKindsKept[static_cast<size_t>(type->builtin)] >> static_cast<unsigned>(v.kind()) &
               1u;
    }
    bool isType(const Value& v, ClassObject* type);
    String typeOf(const Value& v);
    bool equals(const Value& a, const Value& b);
    bool strictEquals(const Value& a, const Value& b) const;
    // a < b: true, false, or nullopt when undefined (a NaN took part).
    std::optional<bool> lessThan(const Value& a, const Value& b);
    Value add(const Value& a, const Value& b);
    // "[object Name]", the class name a message shows.
    String className(const Value& v);

    // --- errors --------------------------------------------------------------------------------
    [[noreturn]] void throwError(ErrorType type, int id, const std::string& message);
    Value makeError(ErrorType type, int id, const String& message);
    // Says "not supported yet: NAME" on stderr the first time only.
    void notSupported(const std::string& name);
    // A name that nothing defines, looked up in one of the player's own packages: a library
    // class not built yet, said once beside the script's ReferenceError.
    void noteUndefinedLibraryName(const Name& name);
    // Where `trace` writes (stderr by default).
    std::function<void(const std::string&)> traceSink;
    std::function<void(const std::string&)> warningSink;

    FrameScripts frameScripts;
    // setTimeout and setInterval's timers; the host sets their clock and runs them.
    Timers timers;
    // registerClassAlias's names, which the object encodings write and read classes by.
    ClassAliases classAliases;
    // The XML classes and their settings (builtins/XmlClass.cpp).
    std::unique_ptr<XmlLibrary> xml;

    // --- limits --------------------------------------------------------------------------------
    uint32_t maxCallDepth = 1000;
    double timeoutSeconds = 15;
    void setLimits(const Limits& limits);
    // Called by the host before it runs a script entry point (a frame script, a timer): the
    // time-out counts from here, and a script stopped before no longer is.
    void startScriptClock();
    // A script passed its time: the error it got unwinds to the host without meeting the
    // script's own handlers.
    bool scriptStopping() const { return stopping_; }
    // Stops the script, past its own handlers, when a string it makes would be `length` long
    // and that is over Limits::kMaxStringLength.
    void checkStringLength(size_t length);
    // Stops the script when the heap, with `more` bytes about to be taken, has grown past what
    // one run of scripts may add (Limits::kMaxHeapGrowth). Large resizes ask before they happen.
    void checkHeapGrowth(size_t more);
    // Gives the host its moments to answer the user while a script runs long.
    void setLongScriptAnswer(LongScriptWatch::Answer answer) {
        longScripts_.setAnswer(std::move(answer));
    }

    // --- garbage ---------------------------------------------------------------------------------
    // Frees unreachable objects; extra roots are the host's (display objects, timers).
    size_t collectGarbage(const std::function<void(Marker&)>& extraRoots = {});

    // The built-in classes the machine itself needs.
    struct Builtins {
        ClassObject* objectClass = nullptr;
        ClassObject* classClass = nullptr;
        ClassObject* functionClass = nullptr;
        ClassObject* arrayClass = nullptr;
        ClassObject* stringClass = nullptr;
        ClassObject* numberClass = nullptr;
        ClassObject* intClass = nullptr;
        ClassObject* uintClass = nullptr;
        ClassObject* booleanClass = nullptr;
        ClassObject* namespaceClass = nullptr;
        ClassObject* errorClass = nullptr;
        ClassObject* vectorClass = nullptr;
        ClassObject* vectorAny = nullptr;
        std::unordered_map<ErrorType, ClassObject*> errors;
        Object* objectPrototype = nullptr;
        Object* functionPrototype = nullptr;
        // The getter of Array's length, which the interpreter answers itself.
        const Method* arrayLength = nullptr;
    };
    Builtins& builtins() { return builtins_; }
    NamespaceId as3Namespace() const { return as3_; }
    void setAs3Namespace(NamespaceId ns) { as3_ = ns; }
    Object* builtinGlobal() const { return builtinGlobal_; }
    // The object holding the built-in definitions, as the bottom of built-in functions' scope.
    void setBuiltinGlobal(Object* g) {
        builtinGlobal_ = g;
        g->ownTraits = builtinTraits_.get();
    }
    Traits& builtinTraits() { return *builtinTraits_; }

    // Registers a built-in definition (a class, function or constant) in the domain.
    void defineBuiltin(NamespaceId ns, Atom name, const Value& value);
    ClassObject* defineBuiltinClass(const std::string& package, const std::string& name,
                                    ClassObject* base, BuiltinType builtin = BuiltinType::None,
                                    bool sealed = true);
    void addPrototypeMethod(ClassObject* cls, const char* name, NativeFunction fn,
                            uint32_t length = 0);
    void addMethod(ClassObject* cls, const char* name, NativeFunction fn, uint32_t length = 0);
    void addStaticMethod(ClassObject* cls, const char* name, NativeFunction fn,
                         uint32_t length = 0);
    void addGetter(ClassObject* cls, const char* name, NativeFunction fn, bool isStatic = false);
    void addSetter(ClassObject* cls, const char* name, NativeFunction fn, bool isStatic = false);
    void addStaticConstant(ClassObject* cls, const char* name, const Value& value);

    uint32_t callDepth() const { return callDepth_; }
    // "\n\tat Class/method()" for each running call, innermost first.
    String stackTrace() const;
    // Used by the interpreter to bound recursion.
    struct DepthGuard {
        explicit DepthGuard(Machine& m);
        ~DepthGuard() { --machine.callDepth_; }
        Machine& machine;
    };
    void checkTimeout();

    // Adds the traits of an ABC trait list to `traits`, checking overrides.
    void buildTraits(AbcUnit& unit, Traits& traits, const std::vector<TraitInfo>& infos,
                     ClassObject* declaring, bool isStatic, const ScopeChain* scope);

private:
    friend struct DepthGuard;
    void registerDefinitions(AbcUnit& unit);
    Object* newGlobal(AbcUnit& unit, uint32_t script);
    Value slotDefault(AbcUnit& unit, uint32_t typeName);
    ClassObject* resolveNewType(AbcUnit* unit, uint32_t multiname);
    Value coerceOther(const Value& v, ClassObject* type);
    // getBinding for methods and accessors.
    Value getCallableBinding(const Value& object, const Binding& b, const Name& name);
    // By built-in type, the kinds of value its coercion returns as they are (one bit per kind).
    static constexpr auto kKindsKept = [] {
        const auto bit = [](Value::Kind k) { return 1u << static_cast<unsigned>(k); };
        std::array<unsigned, static_cast<size_t>(BuiltinType::Void) + 1> kept{};
        kept[static_cast<size_t>(BuiltinType::Int)] = bit(Value::Kind::Int);
        kept[static_cast<size_t>(BuiltinType::Number)] =
            bit(Value::Kind::Int) | bit(Value::Kind::Number);
        kept[static_cast<size_t>(BuiltinType::Boolean)] = bit(Value::Kind::Boolean);
        kept[static_cast<size_t>(BuiltinType::String)] = bit(Value::Kind::String);
        kept[static_cast<size_t>(BuiltinType::Object)] = ~bit(Value::Kind::Undefined);
        return kept;
    }();
    [[noreturn]] void missingProperty(const Value& object, const Name& name, int id);
    // For classes not fully built yet: says which member is missing and lets the script go on.
    bool reportPartial(const Value& object, const Name& name);
    String nameText(const Name& name) const;
    void installBuiltins();

    NameTable names_;
    Heap heap_;
    Builtins builtins_;
    NamespaceId as3_ = 0;
    std::vector<std::unique_ptr<AbcUnit>> units_;
    std::vector<std::unique_ptr<Method>> nativeMethods_;
    struct Definition {
        AbcUnit* unit = nullptr;
        uint32_t script = 0;
        Value builtin;
    };
    std::unordered_map<uint64_t, Definition> definitions_;
    Object* builtinGlobal_ = nullptr;
    std::unique_ptr<Traits> builtinTraits_ = std::make_unique<Traits>();
    std::set<std::string> reportedMissing_;
    // The first segments of the packages the built-in library defines names in: a name nothing
    // defines in one of these is a library class not built yet.
    std::set<String> libraryPackageRoots_;
    std::unordered_map<const Method*, std::unordered_map<Object*, FunctionObject*>> closures_;
    std::unordered_map<ClassObject*, ClassObject*> vectorClasses_;
    uint32_t callDepth_ = 0;
    uint32_t depthAllowance_ = 0;
    std::vector<const Method*> callStack_;
    double scriptStart_ = 0;
    uint32_t timeoutChecks_ = 0;
    double lastHeapLook_ = 0;
    std::optional<size_t> heapAtStart_;
    Limits::Clock clock_;
    bool stopping_ = false;
    LongScriptWatch longScripts_;
    // Stops the running script past its own handlers with "script stopped: `why`".
    [[noreturn]] void stopScript(const std::string& why);
    // The native frame of the outermost script call, for the native stack share.
    uintptr_t stackBase_ = 0;
    double secondsNow() const;
};

}  // namespace swf::avm2
