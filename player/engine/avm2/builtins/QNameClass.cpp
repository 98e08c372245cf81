// QName: a namespace URI (or any namespace) with a local name, usable as a property name.
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Holds qualified names for scripts and turns them into names the machine can look up. Scripts
// create them through the constructor, which sorts out its arguments in initialise, while native
// code uses makeQName; qnameParts goes the other way and copies one into a Name. A missing URI
// (any namespace) and an empty one are kept apart throughout, in the text form, the uri getter and
// the lookup.
class QNameObject : public Object {
public:
    using Object::Object;
    std::optional<String> uri = String();  // nullopt: any namespace
    String localName;
};

QNameObject* asQName(const Value& v) {
    return v.isObject() ? dynamic_cast<QNameObject*>(v.asObject()) : nullptr;
}

// Checks the receiver for the methods below. The reference is valid on return because a value that
// is no QName has thrown by then.
QNameObject& self(Machine& m, const Value& v) {
    QNameObject* q = asQName(v);
    if (!q)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to QName.");
    return *q;
}

// A missing URI gives "*::item", an empty one just "item", and the URI "shop" gives "shop::item".
String text(const QNameObject& q) {
    if (!q.uri) return u"*::" + q.localName;
    return q.uri->empty() ? q.localName : *q.uri + u"::" + q.localName;
}

// new QName(name) / new QName(namespace, name): a namespace may be a Namespace, a QName's URI
// text, or null for any namespace.
void initialise(Machine& m, QNameObject& q, std::span<const Value> args) {
    if (args.size() < 2) {
        const Value name = arg(args, 0);
        // A single QName is copied whole, including a missing URI, so the copy also matches any
        // namespace.
        if (QNameObject* other = asQName(name)) {
            q.uri = other->uri;
            q.localName = other->localName;
            return;
        }
        q.uri = String();
        q.localName = name.isUndefined() ? String() : *m.toString(name);
        return;
    }
    const Value ns = args[0];
    // Null and undefined differ here: null clears the URI, which means any namespace, while
    // undefined gives the empty URI. Null must be tested before the last branch, which would turn
    // it into text.
    if (ns.isNull())
        q.uri.reset();
    else if (ns.isObject() && ns.asObject()->cls() == m.builtins().namespaceClass)
        q.uri = m.names().nsData(namespaceIdOf(m, ns)).uri;
    else if (QNameObject* other = asQName(ns))
        q.uri = other->uri;
    else
        q.uri = ns.isUndefined() ? String() : *m.toString(ns);
    const Value name = args[1];
    // Only the local name is taken from a QName given second; its URI gives way to the first
    // argument.
    if (QNameObject* other = asQName(name))
        q.localName = other->localName;
    else
        q.localName = name.isUndefined() ? String() : *m.toString(name);
}

}  // namespace

bool isQName(Machine&, const Value& v) {
    return asQName(v) != nullptr;
}

// Leaves the name untouched when the value is no QName. A local name of "*" sets the any-name
// flag.
void qnameParts(Machine& m, const Value& v, Name& name) {
    const QNameObject* q = asQName(v);
    if (!q) return;
    name.anyName = q->localName == u"*";
    name.name = m.names().atom(q->localName);
    name.anyNamespace = !q->uri;
    name.useSingle = true;
    // The name is bound to the one namespace of the URI. With no URI, anyNamespace is set above
    // and the public namespace just fills the field.
    name.single = q->uri ? m.names().ns(NamespaceKind::Namespace, *q->uri) : NameTable::kPublic;
}

// Looks the class up by name on each call, so installQNameClass must have run before. The fields
// are set directly and the script constructor does not run.
Value makeQName(Machine& m, std::optional<String> uri, const String& localName) {
    auto* cls = static_cast<ClassObject*>(m.definitionByName(u"QName").asObject());
    auto* q = m.heap().make<QNameObject>(cls, cls->prototype);
    q->uri = std::move(uri);
    q->localName = localName;
    return Value::object(q);
}

void installQNameClass(Machine& m) {
    ClassObject* cls = m.defineBuiltinClass("", "QName", m.builtins().objectClass);
    cls->isFinal = true;
    cls->allocate = [](Machine& m, ClassObject* c) -> Object* {
        return m.heap().make<QNameObject>(c, c->prototype);
    };
    cls->instanceInit =
        m.nativeMethod("QName", [](Machine& m, const Value& v, std::span<const Value> args) {
            initialise(m, self(m, v), args);
            return Value();
        });
    cls->callAsFunction = [](Machine& m, const Value& c, std::span<const Value> args) {
        // QName(q) gives back q itself, whereas new QName(q) makes a copy. Other calls behave like
        // new.
        if (args.size() == 1 && asQName(args[0])) return args[0];
        return m.construct(c, args);
    };
    m.addGetter(cls, "localName", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(self(m, v).localName);
    });
    m.addGetter(cls, "uri", [](Machine& m, const Value& v, std::span<const Value>) {
        const QNameObject& q = self(m, v);
        // Null stands for any namespace, so a script can tell it from the empty URI.
        return q.uri ? Value::string(*q.uri) : Value::null();
    });
    m.addPrototypeMethod(cls, "toString", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(text(self(m, v)));
    });
    m.addPrototypeMethod(cls, "valueOf",
                         [](Machine&, const Value& v, std::span<const Value>) { return v; });
}

}  // namespace swf::avm2
