// Object, Class, Function and Namespace: the classes every other one is built from.
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Sets up the root classes and the Namespace values that scripts and native code share.
// installObjectClasses builds the root prototype and the global object before there is a class to
// give them, then makes Object, Class and Function and ties them together afterwards, so its order
// matters. The Object prototype methods find properties through publicNameOf and hasOwn. A
// Namespace instance carries an interned id, from which its URI is looked up, and an optional
// prefix; the free functions below create such values and read them back.
class NamespaceObject : public Object {
public:
    NamespaceObject(ClassObject* cls, Object* proto, NamespaceId ns) : Object(cls, proto), id(ns) {}
    NamespaceId id;
    std::optional<String> prefix;  // given by new Namespace(prefix, uri) and by XML's namespaces
};

// Turns a script value into a public property name. The name holds the value's text; a
// non-negative int, or a string that spells an index in its usual form, sets the index as well. So
// "7" can reach element 7 of a list, while "07" and "-1" are plain names.
Name publicNameOf(Machine& m, const Value& v) {
    Name n = Name::publicName(m.names().atom(*m.toString(v)));
    if (v.isInt() && v.asInt() >= 0)
        n.index = static_cast<uint32_t>(v.asInt());
    else if (v.isString()) {
        // Nine digits at most, so the largest index read here, 999999999, fits in 32 bits and
        // stoul cannot overflow. A leading zero is accepted for "0" alone, since "07" and "7" are
        // different properties.
        const String& s = v.asString();
        if (!s.empty() && s.size() < 10 && s.find_first_not_of(u"0123456789") == String::npos &&
            (s == u"0" || s[0] != u'0'))
            n.index = static_cast<uint32_t>(std::stoul(toUtf8(s)));
    }
    return n;
}

// Looks at the object itself and at what its class declares, but does not follow the prototype
// chain, so an inherited prototype method is not reported. Primitive values have no own properties
// here.
bool hasOwn(Machine& m, const Value& self, const Value& name) {
    if (!self.isObject()) return false;
    Object* o = self.asObject();
    const Name n = publicNameOf(m, name);
    if (n.index && o->hasIndex(*n.index)) return true;
    // Fixed members come in two tables, the object's own, which may be absent, and its class's.
    // Both are searched in the public namespace alone, so private and protected members stay
    // hidden.
    if (o->ownTraits && o->ownTraits->find(NameTable::kPublic, n.name)) return true;
    if (o->cls() && o->cls()->instanceTraits.find(NameTable::kPublic, n.name)) return true;
    return o->dynamic().find(n.name) != nullptr;
}

}  // namespace

// Builds the object directly, without running the script constructor. The Namespace class must be
// installed already, as its prototype is read here.
Value makeNamespace(Machine& m, NamespaceId ns, std::optional<String> prefix) {
    ClassObject* cls = m.builtins().namespaceClass;
    auto* o = m.heap().make<NamespaceObject>(cls, cls->prototype, ns);
    o->prefix = std::move(prefix);
    return Value::object(o);
}

// Empty both for a namespace without a prefix and for a value that is no Namespace, so a caller
// that must tell them apart has to check the value first.
std::optional<String> namespacePrefixOf(const Value& v) {
    auto* ns = v.isObject() ? dynamic_cast<NamespaceObject*>(v.asObject()) : nullptr;
    return ns ? ns->prefix : std::nullopt;
}

// Accepts more than namespaceIdOf does: a value that is no Namespace is taken as the URI's text
// instead of raising an error.
String namespaceUriOf(Machine& m, const Value& v) {
    auto* ns = v.isObject() ? dynamic_cast<NamespaceObject*>(v.asObject()) : nullptr;
    return ns ? m.names().nsData(ns->id).uri : *m.toString(v);
}

// The strict reading: a string is not converted, it throws. The function has no value to return
// after throwError, so it relies on that call not coming back.
NamespaceId namespaceIdOf(Machine& m, const Value& v) {
    if (v.isObject())
        if (auto* ns = dynamic_cast<NamespaceObject*>(v.asObject())) return ns->id;
    m.throwError(
        ErrorType::TypeError, 1034,
        "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to Namespace.");
}

void installObjectClasses(Machine& m) {
    auto& b = m.builtins();
    m.setAs3Namespace(NameTable::kBuiltinMethods);
    // Made with no class and no prototype because neither exists yet; its class is set further
    // down, once Object has been defined.
    b.objectPrototype = m.heap().make<Object>(nullptr, nullptr);
    m.setBuiltinGlobal(m.heap().make<Object>(nullptr, b.objectPrototype));

    b.objectClass = m.defineBuiltinClass("", "Object", nullptr, BuiltinType::Object, false);
    // The class made a fresh prototype; the one made first stays the root of every chain.
    b.objectClass->prototype = b.objectPrototype;
    // The replaced prototype had to be given its link back to the class here, since this object
    // was made before the class. The link is then marked non-enumerable so that enumeration skips
    // it.
    b.objectPrototype->dynamic().set(m.names().atom("constructor"), Value::object(b.objectClass));
    b.objectPrototype->dynamic().setEnumerable(m.names().atom("constructor"), false);
    b.objectPrototype->setClass(b.objectClass);
    m.builtinGlobal()->setClass(b.objectClass);

    b.classClass = m.defineBuiltinClass("", "Class", b.objectClass, BuiltinType::Class);
    b.functionClass =
        m.defineBuiltinClass("", "Function", b.objectClass, BuiltinType::Function, false);
    b.functionPrototype = b.functionClass->prototype;
    // Object exists before Class does, and Class is an instance of itself, so these links can be
    // set only after the classes are made. Afterwards the class of Object, of Function and of
    // Class itself is Class.
    for (ClassObject* c : {b.objectClass, b.classClass, b.functionClass}) {
        c->setClass(b.classClass);
        c->setProto(b.classClass->prototype);
    }
    // The root's own prototype must be null: walks up the chain, such as the one in isPrototypeOf,
    // stop there and would otherwise not end.
    b.objectClass->prototype->setProto(nullptr);

    m.addGetter(b.classClass, "prototype", [](Machine&, const Value& self, std::span<const Value>) {
        return Value::object(static_cast<ClassObject*>(self.asObject())->prototype);
    });
    b.objectClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        const Value v = arg(args, 0);
        // Object(), Object(null) and Object(undefined) give a new empty object. Other values come
        // back as they are, without a wrapper, so Object(5) is 5.
        return v.isNullish() ? Value::object(m.newObject()) : v;
    };

    ClassObject* object = b.objectClass;
    m.addPrototypeMethod(
        object, "hasOwnProperty",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            return Value::boolean(hasOwn(m, self, arg(args, 0)));
        },
        1);
    m.addPrototypeMethod(
        object, "propertyIsEnumerable",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            if (!self.isObject()) return Value::boolean(false);
            const Name n = publicNameOf(m, arg(args, 0));
            // Elements held by index count as enumerable. Other names are left to the dynamic
            // table, so members declared by the class are not consulted.
            if (n.index && self.asObject()->hasIndex(*n.index)) return Value::boolean(true);
            return Value::boolean(self.asObject()->dynamic().isEnumerable(n.name));
        },
        1);
    m.addPrototypeMethod(
        object, "setPropertyIsEnumerable",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // Acts on the dynamic table alone, so propertyIsEnumerable keeps answering true for an
            // element held by index whatever is set here. A primitive receiver is ignored.
            if (self.isObject())
                self.asObject()->dynamic().setEnumerable(m.names().atom(*m.toString(arg(args, 0))),
                                                         m.toBoolean(arg(args, 1)));
            return Value();
        },
        2);
    m.addPrototypeMethod(
        object, "isPrototypeOf",
        [](Machine&, const Value& self, std::span<const Value> args) {
            const Value v = arg(args, 0);
            if (!self.isObject() || !v.isObject()) return Value::boolean(false);
            // The walk starts at the prototype of the argument, not at the argument, so an object
            // is not reported as its own prototype.
            for (Object* p = v.asObject()->proto(); p; p = p->proto())
                if (p == self.asObject()) return Value::boolean(true);
            return Value::boolean(false);
        },
        1);
    // Serves both toString and toLocaleString. A class object gives its own name, as in "[class
    // Array]"; another value gives the name of its class, as in "[object Array]", or "[object
    // Object]" when it has none.
    const auto objectToString = [](Machine& m, const Value& self, std::span<const Value>) {
        if (self.isObject())
            if (auto* c = dynamic_cast<ClassObject*>(self.asObject()))
                return Value::string(u"[class " + c->localName + u"]");
        ClassObject* cls = m.classOf(self);
        return Value::string(u"[object " + (cls ? cls->localName : String(u"Object")) + u"]");
    };
    m.addPrototypeMethod(object, "toString", objectToString);
    m.addPrototypeMethod(object, "toLocaleString", objectToString);
    m.addPrototypeMethod(object, "valueOf",
                         [](Machine&, const Value& self, std::span<const Value>) { return self; });

    ClassObject* function = b.functionClass;
    // Throwing at allocation makes new Function(...) fail before there is an object to initialise.
    function->allocate = [](Machine& m, ClassObject*) -> Object* {
        m.throwError(ErrorType::EvalError, 1066,
                     "The form function('function body') is not supported.");
    };
    m.addGetter(function, "length", [](Machine&, const Value& self, std::span<const Value>) {
        auto* f = dynamic_cast<FunctionObject*>(self.asObject());
        // The count is that of the declared parameters. A receiver that is no FunctionObject has
        // no method to ask and gives 0.
        return Value::integer(f ? static_cast<int32_t>(f->method()->declaredParams) : 0);
    });
    m.addGetter(function, "prototype", [](Machine& m, const Value& self, std::span<const Value>) {
        auto* f = dynamic_cast<FunctionObject*>(self.asObject());
        if (!f) return Value();
        // Created on first read, so functions never used as constructors cost no extra object, and
        // then kept, so that later reads give the same one.
        if (!f->prototypeObject) f->prototypeObject = m.newObject();
        return Value::object(f->prototypeObject);
    });
    m.addSetter(function, "prototype",
                [](Machine&, const Value& self, std::span<const Value> args) {
                    auto* f = dynamic_cast<FunctionObject*>(self.asObject());
                    const Value v = arg(args, 0);
                    // A value that is no object is stored as null, which the getter treats as not
                    // yet created: after f.prototype = 5, reading f.prototype gives a new empty
                    // object.
                    if (f) f->prototypeObject = v.isObject() ? v.asObject() : nullptr;
                    return Value();
                });
    m.addPrototypeMethod(
        function, "call",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // The first argument becomes this and the rest are passed on. The check for an empty
            // list is needed because subspan(1) of an empty span is undefined.
            return m.call(self, arg(args, 0), args.empty() ? args : args.subspan(1));
        },
        1);
    m.addPrototypeMethod(
        function, "apply",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const Value list = arg(args, 1);
            // A missing, undefined or null list means a call without arguments, not an error.
            if (list.isNullish()) return m.call(self, arg(args, 0), {});
            auto* array = list.isObject() ? asArray(list.asObject()) : nullptr;
            if (!array)
                m.throwError(ErrorType::TypeError, 1116,
                             "second argument to Function.prototype.apply must be an array.");
            // A copy, because the called function may change the array, and growing it would move
            // the items that the argument span points to.
            const std::vector<Value> items = array->items;
            return m.call(self, arg(args, 0), items);
        },
        2);

    b.namespaceClass =
        m.defineBuiltinClass("", "Namespace", b.objectClass, BuiltinType::None, true);
    b.namespaceClass->isFinal = true;
    m.addGetter(b.namespaceClass, "uri", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(m.names().nsData(namespaceIdOf(m, self)).uri);
    });
    m.addGetter(b.namespaceClass, "prefix",
                [](Machine&, const Value& self, std::span<const Value>) {
                    const auto prefix = namespacePrefixOf(self);
                    // A namespace without a prefix reads as undefined, which differs from one
                    // whose prefix is the empty string.
                    return prefix ? Value::string(*prefix) : Value();
                });
    m.addPrototypeMethod(b.namespaceClass, "toString",
                         [](Machine& m, const Value& self, std::span<const Value>) {
                             return Value::string(m.names().nsData(namespaceIdOf(m, self)).uri);
                         });
    m.addPrototypeMethod(b.namespaceClass, "valueOf",
                         [](Machine& m, const Value& self, std::span<const Value>) {
                             return Value::string(m.names().nsData(namespaceIdOf(m, self)).uri);
                         });
    // Namespace called as a function. With one argument that argument is the URI; with two, the
    // prefix comes first and the URI second.
    const auto newNamespace = [](Machine& m, const Value&, std::span<const Value> args) {
        const Value uri = args.size() >= 2 ? args[1] : arg(args, 0);
        // A lone Namespace comes back as the same object, where new Namespace(ns) makes another
        // one.
        if (args.size() < 2 && uri.isObject() && dynamic_cast<NamespaceObject*>(uri.asObject()))
            return uri;
        std::optional<String> prefix;
        // An undefined prefix leaves the namespace without one, instead of giving it the text
        // "undefined".
        if (args.size() >= 2 && !args[0].isUndefined()) prefix = *m.toString(args[0]);
        return makeNamespace(
            m,
            m.names().ns(NamespaceKind::Namespace, uri.isUndefined() ? String() : *m.toString(uri)),
            std::move(prefix));
    };
    b.namespaceClass->callAsFunction = newNamespace;
    // The new object starts with the public namespace so that it holds a valid id before the
    // initialiser below runs.
    b.namespaceClass->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<NamespaceObject>(cls, cls->prototype, NameTable::kPublic);
    };
    b.namespaceClass->instanceInit =
        m.nativeMethod("Namespace", [](Machine& m, const Value& self, std::span<const Value> args) {
            const Value uri = args.size() >= 2 ? args[1] : arg(args, 0);
            NamespaceId id = NameTable::kPublic;
            // The id of a given Namespace is taken over as it is, so its kind is kept too; other
            // values are turned into text and looked up as a URI.
            if (uri.isObject() && dynamic_cast<NamespaceObject*>(uri.asObject()))
                id = namespaceIdOf(m, uri);
            else if (!uri.isUndefined())
                id = m.names().ns(NamespaceKind::Namespace, *m.toString(uri));
            // The cast holds because allocate above makes a NamespaceObject for this class, and
            // the class is final.
            auto* ns = static_cast<NamespaceObject*>(self.asObject());
            ns->id = id;
            if (args.size() >= 2 && !args[0].isUndefined()) ns->prefix = *m.toString(args[0]);
            return Value();
        });
}

}  // namespace swf::avm2
