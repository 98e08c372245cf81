// flash.utils.Proxy: instances of its subclasses answer public property access, calls,
// deletion, `in` and for-in through the methods the subclass overrides in the proxy namespace.
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Lets script subclasses of Proxy decide what property access means. An access reaches one of the
// intercept methods, which wraps the name in a QName and calls hook; hook then calls the method of
// that kind in the proxy namespace on the object. If the subclass overrides it, the override
// answers; otherwise the default that installProxyClass made from this list throws. Enumeration
// takes the same way, with a numeric cursor in place of the name.
constexpr const char* kHooks[] = {
    "getProperty",    "setProperty", "callProperty",  "hasProperty", "deleteProperty",
    "getDescendants", "isAttribute", "nextNameIndex", "nextName",    "nextValue"};

// An empty optional, or false from interceptSet, says that the proxy did not handle the name;
// otherwise the answer is the override's.
class ProxyObject : public Object {
public:
    // The machine is kept because nextEnumerable and enumerableValue are not given one, yet have
    // to call script. It must therefore outlive the object.
    ProxyObject(ClassObject* cls, Object* proto, Machine& m) : Object(cls, proto), machine_(m) {
        setDynamic(false);
    }

    std::optional<Value> interceptGet(Machine& m, const Name& name) override {
        if (!handles(name)) return std::nullopt;
        const Value args[] = {nameValue(m, name)};
        return hook(m, "getProperty", args);
    }
    bool interceptSet(Machine& m, const Name& name, const Value& value) override {
        if (!handles(name)) return false;
        const Value args[] = {nameValue(m, name), value};
        // The override's result is dropped: the assignment counts as handled whatever setProperty
        // returns.
        hook(m, "setProperty", args);
        return true;
    }
    std::optional<bool> interceptDelete(Machine& m, const Name& name) override {
        if (!handles(name)) return std::nullopt;
        const Value args[] = {nameValue(m, name)};
        return m.toBoolean(hook(m, "deleteProperty", args));
    }
    std::optional<bool> interceptHas(Machine& m, const Name& name) override {
        if (!handles(name)) return std::nullopt;
        const Value args[] = {nameValue(m, name)};
        return m.toBoolean(hook(m, "hasProperty", args));
    }
    std::optional<Value> interceptCall(Machine& m, const Name& name,
                                       std::span<const Value> callArgs) override {
        if (!handles(name)) return std::nullopt;
        // The name goes in front of the call's own arguments, so p.move(1, 2) becomes
        // callProperty(QName move, 1, 2).
        std::vector<Value> args{nameValue(m, name)};
        args.insert(args.end(), callArgs.begin(), callArgs.end());
        return hook(m, "callProperty", args);
    }

    // for-in asks the subclass: nextNameIndex gives the cursors, 0 when done.
    uint32_t nextEnumerable(uint32_t cursor) const override {
        const Value args[] = {Value::integer(static_cast<int32_t>(cursor))};
        const int32_t next = machine_.toInt32(hook(machine_, "nextNameIndex", args));
        // 0 ends the enumeration, and a negative answer is turned into 0 so that it ends it too
        // instead of becoming a huge unsigned cursor.
        return next > 0 ? static_cast<uint32_t>(next) : 0;
    }
    // The cursor is handed on unchanged, so the subclass gets back the number that its
    // nextNameIndex returned.
    Value enumerableName(Machine& m, uint32_t cursor) const override {
        const Value args[] = {Value::integer(static_cast<int32_t>(cursor))};
        return hook(m, "nextName", args);
    }
    Value enumerableValue(uint32_t cursor) const override {
        const Value args[] = {Value::integer(static_cast<int32_t>(cursor))};
        return hook(machine_, "nextValue", args);
    }

private:
    // Takes names that can be public and are not the any-name wildcard. The call that hook makes
    // is qualified with the proxy namespace, so it passes by interceptCall instead of looping back
    // into it.
    static bool handles(const Name& name) { return name.hasPublic() && !name.anyName; }

    // Overrides receive a QName object with an empty URI, not a string; a new one is made for each
    // access.
    static Value nameValue(Machine& m, const Name& name) {
        return makeQName(m, String(), m.names().text(name.name));
    }

    // Calls the subclass's override (or Proxy's own, which says it must be overridden).
    Value hook(Machine& m, const char* method, std::span<const Value> args) const {
        // The cast is needed because the enumeration methods are const while a Value holds a plain
        // object pointer.
        const Value self = Value::object(const_cast<ProxyObject*>(this));
        return m.callProperty(
            self, Name::qualified(NameTable::kProxyMethods, m.names().atom(method)), args);
    }

    Machine& machine_;
};

}  // namespace

void installProxyClass(Machine& m) {
    ClassObject* proxy =
        m.defineBuiltinClass(toUtf8(String(kProxyPackage)), "Proxy", m.builtins().objectClass);
    proxy->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<ProxyObject>(cls, cls->prototype, m);
    };
    for (const char* name : kHooks) {
        Binding b;
        b.kind = Binding::Kind::Method;
        // The lambda may keep the bare name pointer because it points to a string literal, which
        // lives as long as the program.
        b.method =
            m.nativeMethod(name, [name](Machine& m, const Value&, std::span<const Value>) -> Value {
                m.throwError(ErrorType::IllegalOperationError, 2088,
                             std::string("The Proxy class does not implement ") + name +
                                 ". It must be overridden by a subclass.");
            });
        b.method->declaringClass = proxy;
        // Registered in the same namespace that hook calls through, so a method that a subclass
        // overrides there is found in place of this one.
        proxy->instanceTraits.add(NameTable::kProxyMethods, m.names().atom(name), b);
    }
}

}  // namespace swf::avm2
