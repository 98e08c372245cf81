// Property access: traits first (own traits of globals, activations and class objects, then the
// class's instance traits), then dynamic properties and the prototype chain for public names.
#include "avm2/Machine.h"

namespace swf::avm2 {

Name Name::qualified(NamespaceId ns, Atom name) {
    Name n;
    n.useSingle = true;
    n.single = ns;
    n.name = name;
    return n;
}

// Dynamic and prototype properties are keyed by atom alone, so the lookups below consult them only
// when this holds. One public entry among several namespaces is enough.
bool Name::hasPublic() const {
    if (anyNamespace) return true;
    for (NamespaceId ns : nss())
        if (ns == NameTable::kPublic) return true;
    return false;
}

String Machine::nameText(const Name& name) const {
    return name.anyName ? u"*" : names_.text(name.name);
}

// Int and Number share one class, so 3 and 3.5 find the same traits and prototype. Null and
// undefined give nullptr, so callers rule both out before they use the class's prototype.
ClassObject* Machine::classOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Boolean:
            return builtins_.booleanClass;
        case Value::Kind::Int:
        case Value::Kind::Number:
            return builtins_.numberClass;
        case Value::Kind::String:
            return builtins_.stringClass;
        case Value::Kind::Object:
            return v.asObject()->cls();
        default:
            return nullptr;
    }
}

const Binding* Machine::findTrait(ClassObject* cls, const Name& name) const {
    if (!cls || name.anyName) return nullptr;
    return cls->instanceTraits.find(name.nss(), name.name);
}

namespace {

// The binding `name` has on `o`: its own traits first, then its class's.
const Binding* traitOf(Object* o, const Name& name) {
    if (name.anyName) return nullptr;
    if (o->ownTraits)
        if (const Binding* b = o->ownTraits->find(name.nss(), name.name)) return b;
    if (o->cls()) return o->cls()->instanceTraits.find(name.nss(), name.name);
    return nullptr;
}

// Tests `start` itself first, so callers pass o->proto() once they have looked at the object's own
// table. A property holding undefined still counts as found: only nullptr means absent.
const Value* findOnPrototypes(Object* start, Atom name) {
    for (Object* p = start; p; p = p->proto())
        if (const Value* v = p->dynamic().find(name)) return v;
    return nullptr;
}

}  // namespace

const Binding* Machine::bindingOf(Object* o, const Name& name) const {
    return traitOf(o, name);
}

// Gives a single table, not the pair traitOf searches: own traits hide the class's here even for
// names they lack. An object without own traits must have a class.
const Traits* Machine::traitsOf(Object* o) const {
    return o->ownTraits ? o->ownTraits : &o->cls()->instanceTraits;
}

// True means the object's class is marked partial and the gap was reported, so the caller gives
// undefined or drops the write instead of throwing. Primitives give false.
bool Machine::reportPartial(const Value& object, const Name& name) {
    ClassObject* cls = object.isObject() ? object.asObject()->cls() : nullptr;
    if (!cls || !cls->partial) return false;
    // Climbs past classes whose instance initialiser has a unit, to name the class the gap belongs
    // to. If B, with a unit, extends A, without one, a missing x on a B object is reported as A.x.
    // If the climb runs off the top, the object's own class is named.
    ClassObject* builtin = cls;
    while (builtin && builtin->instanceInit && builtin->instanceInit->unit) builtin = builtin->base;
    notSupported(
        toUtf8((builtin ? builtin->qualifiedName : cls->qualifiedName) + u"." + nameText(name)));
    return true;
}

// Ends the lookup by throwing; getProperty has no return after it and depends on that. Id 1056 is
// for failed writes, and every other id gives the 1069 read error.
void Machine::missingProperty(const Value& object, const Name& name, int id) {
    const std::string property = toUtf8(nameText(name));
    const std::string owner = toUtf8(className(object));
    if (id == 1056)
        throwError(ErrorType::ReferenceError, 1056,
                   "Cannot create property " + property + " on " + owner + ".");
    throwError(
        ErrorType::ReferenceError, 1069,
        "Property " + property + " not found on " + owner + " and there is no default value.");
}

// Takes no holder, so it has no slot to read from: Slot and Const come out as undefined. A method
// becomes a closure made with the receiver, and a getter runs at once.
Value Machine::getCallableBinding(const Value& object, const Binding& b, const Name& name) {
    switch (b.kind) {
        case Binding::Kind::Slot:
        case Binding::Kind::Const:
            break;
        case Binding::Kind::Method:
            return Value::object(methodClosure(b.method, object));
        case Binding::Kind::Accessor:
            if (!b.getter)
                throwError(ErrorType::ReferenceError, 1077,
                           "Illegal read of write-only property " + toUtf8(nameText(name)) +
                               " on " + toUtf8(className(object)) + ".");
            return invoke(b.getter, object, {}, b.getter->savedScope());
    }
    return Value();
}

// `object` is the receiver for setters and messages, `holder` the object whose slots are written.
// Primitives pass a null holder, and a slot write then does nothing.
void Machine::setBinding(const Value& object, Object* holder, const Binding& b, const Name& name,
                         const Value& value, bool initialise) {
    switch (b.kind) {
        case Binding::Kind::Const:
            // Compilers write consts with initproperty, also from outside the initialiser.
            if (!initialise)
                throwError(ErrorType::ReferenceError, 1074,
                           "Illegal write to read-only property " + toUtf8(nameText(name)) +
                               " on " + toUtf8(className(object)) + ".");
            [[fallthrough]];
        case Binding::Kind::Slot:
            // The coercion to the declared type finishes before the store, so one that throws
            // leaves the old value in place.
            if (holder) holder->slotValues()[b.slot] = coerce(value, resolveType(b.type));
            return;
        case Binding::Kind::Method:
            throwError(ErrorType::ReferenceError, 1037,
                       "Cannot assign to a method " + toUtf8(nameText(name)) + " on " +
                           toUtf8(className(object)) + ".");
        // `initialise` makes no difference here: without a setter the write fails even when
        // initialising.
        case Binding::Kind::Accessor: {
            if (!b.setter)
                throwError(ErrorType::ReferenceError, 1074,
                           "Illegal write to read-only property " + toUtf8(nameText(name)) +
                               " on " + toUtf8(className(object)) + ".");
            const Value args[] = {value};
            invoke(b.setter, object, args, b.setter->savedScope());
            return;
        }
    }
}

// The first source that answers wins: index, trait, interceptor, own dynamic property, prototype
// chain. If a trait and a dynamic property both match x, the trait is read and the dynamic value
// stays hidden.
Value Machine::getProperty(const Value& v, const Name& name) {
    if (v.isNull())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    if (v.isUndefined())
        throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
    if (!v.isObject()) {
        ClassObject* cls = classOf(v);
        if (const Binding* b = findTrait(cls, name)) return getBinding(v, nullptr, *b, name);
        if (name.hasPublic() && !name.anyName)
            if (const Value* found = findOnPrototypes(cls->prototype, name.name)) return *found;
        missingProperty(v, name, 1069);
    }
    Object* o = v.asObject();
    if (name.index) {
        Value out;
        if (o->getIndex(*this, *name.index, out)) return out;
    }
    if (const Binding* b = traitOf(o, name)) return getBinding(v, o, *b, name);
    if (auto intercepted = o->interceptGet(*this, name)) return *intercepted;
    if (name.hasPublic() && !name.anyName) {
        if (const Value* own = o->dynamic().find(name.name)) return *own;
        if (const Value* found = findOnPrototypes(o->proto(), name.name)) return *found;
    }
    // A dynamic object reads undefined for a missing name without a report, since the test stops
    // before reportPartial. Any other object is reported if its class is partial, and throws if
    // not.
    if (o->isDynamic() || reportPartial(v, name)) return Value();
    missingProperty(v, name, 1069);
}

// Unlike a read, a write does not look at prototypes: if a prototype holds x = 1, writing 2 on a
// dynamic object stores x on the object itself and leaves the prototype's 1 alone.
void Machine::setProperty(const Value& v, const Name& name, const Value& value, bool initialise) {
    if (v.isNull())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    if (v.isUndefined())
        throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
    if (!v.isObject()) {
        if (const Binding* b = findTrait(classOf(v), name))
            return setBinding(v, nullptr, *b, name, value, initialise);
        missingProperty(v, name, 1056);
    }
    Object* o = v.asObject();
    if (name.index && o->setIndex(*this, *name.index, value)) return;
    if (const Binding* b = traitOf(o, name)) return setBinding(v, o, *b, name, value, initialise);
    if (o->interceptSet(*this, name, value)) return;
    // The dynamic table has no place for a namespace, so a write with no public namespace goes on
    // to the report or the error even on a dynamic object.
    if (o->isDynamic() && name.hasPublic() && !name.anyName) {
        o->dynamic().set(name.name, value);
        return;
    }
    if (reportPartial(v, name)) return;
    missingProperty(v, name, 1056);
}

// False for primitives and for traits, which cannot be removed. Otherwise true even when there was
// nothing to remove, unless an interceptor decides.
bool Machine::deleteProperty(const Value& v, const Name& name) {
    if (v.isNull())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    if (v.isUndefined())
        throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
    if (!v.isObject()) return false;
    Object* o = v.asObject();
    if (name.index && o->deleteIndex(*name.index)) return true;
    if (traitOf(o, name)) return false;
    if (auto intercepted = o->interceptDelete(*this, name)) return *intercepted;
    if (name.hasPublic() && !name.anyName) o->dynamic().remove(name.name);
    return true;
}

bool Machine::hasProperty(const Value& v, const Name& name) {
    if (v.isNullish()) return false;
    if (!v.isObject()) {
        ClassObject* cls = classOf(v);
        return findTrait(cls, name) ||
               (name.hasPublic() && findOnPrototypes(cls->prototype, name.name));
    }
    Object* o = v.asObject();
    if (name.index && o->hasIndex(*name.index)) return true;
    if (traitOf(o, name)) return true;
    // An interceptor's answer is final, false included; only an empty result lets the search go on
    // to dynamic properties and prototypes.
    if (auto intercepted = o->interceptHas(*this, name)) return *intercepted;
    if (!name.hasPublic() || name.anyName) return false;
    return o->dynamic().find(name.name) || findOnPrototypes(o->proto(), name.name);
}

// A method trait is invoked directly, with no closure made. What neither a method nor an
// interceptor handles is read through getProperty and then called. `lex` matters only for function
// values, which then get null as `this`.
Value Machine::callProperty(const Value& v, const Name& name, std::span<const Value> args,
                            bool lex) {
    if (v.isNull())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    if (v.isUndefined())
        throwError(ErrorType::TypeError, 1010, "A term is undefined and has no properties.");
    const Binding* b = v.isObject() ? traitOf(v.asObject(), name) : findTrait(classOf(v), name);
    if (b && b->kind == Binding::Kind::Method)
        return invoke(b->method, v, args, b->method->savedScope());
    if (!b && v.isObject())
        if (auto intercepted = v.asObject()->interceptCall(*this, name, args)) return *intercepted;
    const Value f = getProperty(v, name);
    // On a dynamic object getProperty gives undefined without a report, so a gap in a partial
    // class is reported here. hasProperty tells a missing name from one that holds undefined,
    // which still ends in error 1006.
    if (f.isUndefined() && v.isObject() && v.asObject()->cls() && v.asObject()->cls()->partial &&
        !hasProperty(v, name) && reportPartial(v, name))
        return Value();
    if (!f.isObject() || !dynamic_cast<FunctionObject*>(f.asObject())) {
        if (f.isObject() && dynamic_cast<ClassObject*>(f.asObject())) return call(f, v, args);
        throwError(ErrorType::TypeError, 1006, toUtf8(nameText(name)) + " is not a function.");
    }
    return call(f, lex ? Value::null() : v, args);
}

Value Machine::constructProperty(const Value& v, const Name& name, std::span<const Value> args) {
    const Value c = getProperty(v, name);
    if (!c.isObject())
        throwError(ErrorType::TypeError, 1007, "Instantiation attempted on a non-constructor.");
    return construct(c, args);
}

// The search starts at the base of the declaring class, not at the object's class. With C
// extending B extending A, super.f in a method of B on a C object looks in A; starting from the
// object's base would find B's f again and recurse.
Value Machine::getSuper(const Value& object, ClassObject* declaring, const Name& name) {
    if (object.isNullish())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    ClassObject* base = declaring ? declaring->base : nullptr;
    if (!base)
        throwError(ErrorType::VerifyError, 1035, "Illegal super expression found in method.");
    if (const Binding* b = findTrait(base, name))
        return getBinding(object, object.isObject() ? object.asObject() : nullptr, *b, name);
    if (const Value* found = findOnPrototypes(base->prototype, name.name)) return *found;
    missingProperty(object, name, 1069);
}

void Machine::setSuper(const Value& object, ClassObject* declaring, const Name& name,
                       const Value& value) {
    if (object.isNullish())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    ClassObject* base = declaring ? declaring->base : nullptr;
    if (!base)
        throwError(ErrorType::VerifyError, 1035, "Illegal super expression found in method.");
    if (const Binding* b = findTrait(base, name))
        return setBinding(object, object.isObject() ? object.asObject() : nullptr, *b, name, value,
                          false);
    // With no trait in the base this is an ordinary write, so it can end in a trait of the
    // object's own class or in its dynamic table.
    setProperty(object, name, value);
}

Value Machine::callSuper(const Value& object, ClassObject* declaring, const Name& name,
                         std::span<const Value> args) {
    if (object.isNullish())
        throwError(ErrorType::TypeError, 1009,
                   "Cannot access a property or method of a null object reference.");
    ClassObject* base = declaring ? declaring->base : nullptr;
    if (!base)
        throwError(ErrorType::VerifyError, 1035, "Illegal super expression found in method.");
    // The method runs on the original object, so its calls on `this` still reach overrides.
    if (const Binding* b = findTrait(base, name); b && b->kind == Binding::Kind::Method)
        return invoke(b->method, object, args, b->method->savedScope());
    const Value f = getSuper(object, declaring, name);
    return call(f, object, args);
}

// Both chains keep their innermost entry last, so they are walked backwards, the local entries
// before the saved ones that enclose them. The result is the object holding the name, not the
// value.
Object* Machine::findProperty(const Name& name, std::span<const ScopeEntry> local,
                              const ScopeChain& saved) {
    // A `with` entry also matches dynamic and prototype properties; any other entry matches traits
    // only. A dynamic property of the global is therefore left to findBeyondScopes.
    const auto search = [&](const ScopeEntry& e) {
        if (e.with) return hasProperty(Value::object(e.object), name);
        return traitOf(e.object, name) != nullptr;
    };
    for (auto it = local.rbegin(); it != local.rend(); ++it)
        if (search(*it)) return it->object;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        if (search(*it)) return it->object;
    return findBeyondScopes(name, local, saved);
}

Object* Machine::findBeyondScopes(const Name& name, std::span<const ScopeEntry> local,
                                  const ScopeChain& saved) {
    if (Object* definer = findDefinition(name)) return definer;
    // The global is the outermost entry: the front of the saved chain, or of the local one when
    // nothing was saved. With both empty, only findDefinition can succeed.
    Object* global = !saved.empty()   ? saved.front().object
                     : !local.empty() ? local.front().object
                                      : nullptr;
    if (global && name.hasPublic() && !name.anyName &&
        (global->dynamic().find(name.name) || findOnPrototypes(global->proto(), name.name)))
        return global;
    return nullptr;
}

}  // namespace swf::avm2
