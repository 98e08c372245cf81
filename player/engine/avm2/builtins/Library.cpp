// Helpers that define built-in classes and members, and the order the library is installed in.
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

// Builds the engine's native classes from heap objects and trait tables. defineBuiltinClass makes
// the class object, links it to its base and registers it under its package and name. The add
// helpers then hang members on that object: on its prototype, its instance traits or its static
// traits. installCoreLibrary runs the installers in a fixed order, in which a base class has to
// come before the classes made from it. The last functions use the same class and prototype links
// to box primitives and answer instanceof.
ClassObject* Machine::defineBuiltinClass(const std::string& package, const std::string& name,
                                         ClassObject* base, BuiltinType builtin, bool sealed) {
    ClassObject* classClass = builtins_.classClass;
    // classClass can still be null while the first classes are being made, so the prototype falls
    // back to the object prototype.
    auto* cls = heap_.make<ClassObject>(
        classClass, classClass ? classClass->prototype : builtins_.objectPrototype);
    cls->localName = fromUtf8(name);
    cls->nameNs = names_.ns(NamespaceKind::Package, fromUtf8(package));
    cls->nameAtom = names_.atom(cls->localName);
    // Package "flash.utils" and name "Timer" give "flash.utils::Timer"; an empty package leaves
    // the bare name.
    cls->qualifiedName =
        package.empty() ? cls->localName : fromUtf8(package) + u"::" + cls->localName;
    cls->base = base;
    cls->builtin = builtin;
    cls->isSealed = sealed;
    if (base) {
        // This is a copy, not a link: a member added to the base after this point does not appear
        // in this class's table.
        cls->instanceTraits = base->instanceTraits;
        cls->partial = base->partial;
    }
    cls->prototype = heap_.make<Object>(builtins_.objectClass,
                                        base ? base->prototype : builtins_.objectPrototype);
    const Atom constructor = names_.atom("constructor");
    cls->prototype->dynamic().set(constructor, Value::object(cls));
    cls->prototype->dynamic().setEnumerable(constructor, false);
    cls->ownTraits = &cls->staticTraits;
    ClassObject* inherited = base;
    // The default constructor hands the same arguments to the base's. It captures the base class
    // rather than its initializer, so an instanceInit replaced after this call is still the one
    // that runs.
    cls->instanceInit = nativeMethod(
        name.c_str(), [inherited](Machine& m, const Value& self, std::span<const Value> args) {
            if (inherited && inherited->instanceInit)
                m.invoke(inherited->instanceInit, self, args, inherited->scope);
            return Value();
        });
    cls->instanceInit->declaringClass = cls;
    defineBuiltin(cls->nameNs, cls->nameAtom, Value::object(cls));
    return cls;
}

// Stores an ordinary function object among the prototype's dynamic properties, so instances find
// it through the prototype chain and not through their traits as with addMethod.
void Machine::addPrototypeMethod(ClassObject* cls, const char* name, NativeFunction fn,
                                 uint32_t length) {
    const Atom atom = names_.atom(name);
    cls->prototype->dynamic().set(atom,
                                  Value::object(newNativeFunction(name, std::move(fn), length)));
    cls->prototype->dynamic().setEnumerable(atom, false);
}

void Machine::addMethod(ClassObject* cls, const char* name, NativeFunction fn, uint32_t length) {
    Binding b;
    b.kind = Binding::Kind::Method;
    b.method = nativeMethod(name, std::move(fn), length);
    b.method->declaringClass = cls;
    const Atom atom = names_.atom(name);
    // One Method is bound under two namespaces, so the public name and the as3_ name reach the
    // same code.
    cls->instanceTraits.add(NameTable::kPublic, atom, b);
    cls->instanceTraits.add(as3_, atom, b);
}

void Machine::addStaticMethod(ClassObject* cls, const char* name, NativeFunction fn,
                              uint32_t length) {
    Binding b;
    b.kind = Binding::Kind::Method;
    b.method = nativeMethod(name, std::move(fn), length);
    b.method->declaringClass = cls;
    b.method->isStaticOfClass = true;
    cls->staticTraits.add(NameTable::kPublic, names_.atom(name), b);
}

namespace {

// A getter and a setter arrive in separate calls but share one binding. The existing binding is
// copied, one half is filled in and the result is stored again, so adding a getter and then a
// setter for "length" leaves both in place. A getter inherited from the base survives in the same
// way when a subclass adds only a setter.
void addAccessorHalf(Machine& m, Traits& traits, const char* name, Method* method, bool getter,
                     NamespaceId as3) {
    const Atom atom = m.names().atom(name);
    Binding b;
    b.kind = Binding::Kind::Accessor;
    if (const Binding* existing = traits.find(NameTable::kPublic, atom)) b = *existing;
    (getter ? b.getter : b.setter) = method;
    traits.add(NameTable::kPublic, atom, b);
    if (as3 != NameTable::kPublic) traits.add(as3, atom, b);
}

}  // namespace

void Machine::addGetter(ClassObject* cls, const char* name, NativeFunction fn, bool isStatic) {
    Method* method = nativeMethod(name, std::move(fn));
    method->declaringClass = cls;
    addAccessorHalf(*this, isStatic ? cls->staticTraits : cls->instanceTraits, name, method, true,
                    NameTable::kPublic);
}

void Machine::addSetter(ClassObject* cls, const char* name, NativeFunction fn, bool isStatic) {
    Method* method = nativeMethod(name, std::move(fn));
    method->declaringClass = cls;
    addAccessorHalf(*this, isStatic ? cls->staticTraits : cls->instanceTraits, name, method, false,
                    NameTable::kPublic);
}

void Machine::addStaticConstant(ClassObject* cls, const char* name, const Value& value) {
    Binding b;
    b.kind = Binding::Kind::Const;
    b.slot = cls->staticTraits.addSlot(0, {TypeRef{}, value, true});
    cls->staticTraits.add(NameTable::kPublic, names_.atom(name), b);
    // The class object already exists, so its live slot array must grow to hold the new slot: slot
    // 3 needs a size of 4. The trait entry alone would not fill it.
    if (cls->slotValues().size() <= b.slot) cls->slotValues().resize(b.slot + 1);
    cls->slotValues()[b.slot] = value;
}

void defineLibraryFunction(Machine& m, const char* package, const char* name, NativeFunction fn,
                           uint32_t length) {
    m.defineBuiltin(m.names().ns(NamespaceKind::Package, fromUtf8(package)), m.names().atom(name),
                    Value::object(m.newNativeFunction(name, std::move(fn), length)));
}

void installCoreLibrary(Machine& m) {
    installObjectClasses(m);
    installPrimitiveClasses(m);
    installStringClass(m);
    installArrayClass(m);
    installMathClass(m);
    installDateClass(m);
    installErrorClasses(m);
    installGlobalFunctions(m);
    installDisplayClasses(m);
    installRegExpClass(m);
    installJsonClass(m);
    installQNameClass(m);
    installProxyClass(m);
    installDictionaryClass(m);
    installDataInterfaces(m);
    installByteArrayClass(m);
    installClassAliasFunctions(m);
    installVectorClass(m);
    installDescribeType(m);
    installTimerFunctions(m);
    installXmlClasses(m);
}

void buildScopeTraits(Machine& m, AbcUnit& unit, Traits& traits,
                      const std::vector<TraitInfo>& infos) {
    m.buildTraits(unit, traits, infos, nullptr, false, nullptr);
}

Object* boxPrimitive(Machine& m, const Value& v) {
    ClassObject* cls = m.classOf(v);
    // The box takes only the class and prototype of the primitive; the value itself is not stored
    // in it.
    return m.heap().make<Object>(cls, cls ? cls->prototype : m.builtins().objectPrototype);
}

bool instanceOf(Machine& m, const Value& v, const Value& type) {
    Object* prototype = nullptr;
    if (type.isObject()) {
        if (auto* c = dynamic_cast<ClassObject*>(type.asObject())) {
            // Interfaces have no place in the prototype chain walked below, so the answer is
            // false, not an error.
            if (c->isInterface) return false;
            prototype = c->prototype;
        } else if (dynamic_cast<FunctionObject*>(type.asObject())) {
            // A function's prototype is an ordinary property that may hold a non-object; that case
            // ends in the TypeError below.
            const Value p = m.getPublic(type, "prototype");
            prototype = p.isObject() ? p.asObject() : nullptr;
        }
    }
    if (!prototype)
        m.throwError(ErrorType::TypeError, 1040,
                     "The right-hand side of instanceof must be a class or function.");
    // The walk starts at the value's prototype, not at the value, so a class's own prototype
    // object is not an instance of that class. Null and undefined start nowhere and give false,
    // but only after the right-hand side has passed its check.
    Object* start = v.isObject()    ? v.asObject()->proto()
                    : v.isNullish() ? nullptr
                                    : m.classOf(v)->prototype;
    for (Object* p = start; p; p = p->proto())
        if (p == prototype) return true;
    return false;
}

}  // namespace swf::avm2
