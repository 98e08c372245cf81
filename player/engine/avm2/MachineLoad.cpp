// Loading blocks into the domain, initialising scripts, and building classes and trait tables
// (the format's initialisation order: script, then static, then instance, base classes first).
#include <cmath>

#include "avm2/AbcParser.h"
#include "avm2/Machine.h"

namespace swf::avm2 {

namespace {

// A pool entry as a name: built once per block when it loads, since every property access
// names one.
Name poolName(const AbcUnit& unit, uint32_t index) {
    // A type name stands for its base, which the reader holds to a plain name.
    const auto& pool = unit.abc.pool.multinames;
    if (pool[index].kind == MultinameKind::TypeName) index = pool[index].typeBase;
    const auto& mn = pool[index];
    Name n;
    n.attribute = mn.isAttribute();
    // Fills in just the parts that are known at load time. The RTQ kinds leave the namespace unset
    // and the kinds ending in L or LA leave the name unset, because the running code supplies
    // those from its operand stack.
    switch (mn.kind) {
        case MultinameKind::QName:
        case MultinameKind::QNameA:
            n.useSingle = true;
            n.single = unit.namespaces[mn.ns];
            // Pool index 0 is the wildcard, for the namespace here and for the name below.
            n.anyNamespace = mn.ns == 0;
            n.name = unit.atoms[mn.name];
            n.anyName = mn.name == 0;
            break;
        case MultinameKind::Multiname:
        case MultinameKind::MultinameA:
            n.set = unit.nsSets[mn.nsSet];
            n.name = unit.atoms[mn.name];
            n.anyName = mn.name == 0;
            break;
        case MultinameKind::MultinameL:
        case MultinameKind::MultinameLA:
            n.set = unit.nsSets[mn.nsSet];
            break;
        case MultinameKind::RTQName:
        case MultinameKind::RTQNameA:
            n.name = unit.atoms[mn.name];
            n.anyName = mn.name == 0;
            break;
        case MultinameKind::RTQNameL:
        case MultinameKind::RTQNameLA:
            break;
        case MultinameKind::TypeName:
            break;
    }
    return n;
}

}  // namespace

// Parses a block and builds its lookup tables in dependency order: namespaces need the strings,
// namespace sets need the namespaces, and names need all three. Unless lazy is set, the last
// script is then run as the entry point; the others wait until findDefinition needs one of their
// definitions.
AbcUnit& Machine::load(std::span<const uint8_t> bytes, bool lazy) {
    auto unit = std::make_unique<AbcUnit>();
    unit->abc = parseAbc(bytes);
    const AbcFile& abc = unit->abc;
    for (const auto& s : abc.pool.strings) {
        String text = fromUtf8(s);
        unit->atoms.push_back(names_.atom(text));
        unit->strings.push_back(StringRef::make(std::move(text)));
    }
    for (const auto& ns : abc.pool.namespaces)
        unit->namespaces.push_back(names_.ns(ns.kind, *unit->strings[ns.name]));
    // Replaces whatever entry 0 produced, so code that reads the namespace table directly gets the
    // public namespace for index 0. poolName marks the same index as any namespace.
    unit->namespaces[0] = NameTable::kPublic;
    for (const auto& set : abc.pool.nsSets) {
        std::vector<NamespaceId> ids;
        for (uint32_t n : set) ids.push_back(unit->namespaces[n]);
        unit->nsSets.push_back(std::move(ids));
    }
    for (uint32_t i = 0; i < abc.pool.multinames.size(); ++i)
        unit->names.push_back(poolName(*unit, i));
    for (uint32_t i = 0; i < abc.methods.size(); ++i) {
        auto m = std::make_unique<Method>();
        // The unit lives on the heap, so this pointer stays valid when its owner is moved into
        // units_ below.
        m->unit = unit.get();
        m->index = i;
        m->name = *unit->strings[abc.methods[i].name];
        m->declaredParams = static_cast<uint32_t>(abc.methods[i].paramTypes.size());
        unit->methods.push_back(std::move(m));
    }
    // Sized once here and filled by index later: newClass stores classes, newGlobal fills scripts
    // and resolveNewType fills the type cache. Methods keep pointers into the script states, so
    // the scripts vector must not be resized afterwards.
    unit->classes.resize(abc.instances.size());
    unit->scripts.resize(abc.scripts.size());
    unit->typeCache.resize(abc.pool.multinames.size());
    // Taken before the move, which leaves unit empty.
    AbcUnit& loaded = *unit;
    units_.push_back(std::move(unit));
    // Must precede the script run, because an initialiser can look up definitions from its own
    // block.
    registerDefinitions(loaded);
    if (!lazy && !loaded.scripts.empty())
        ensureScriptInitialised(loaded, static_cast<uint32_t>(loaded.scripts.size() - 1));
    return loaded;
}

// Records which script provides each top-level name without running that script.
void Machine::registerDefinitions(AbcUnit& unit) {
    for (uint32_t s = 0; s < unit.abc.scripts.size(); ++s) {
        for (const auto& t : unit.abc.scripts[s].traits) {
            const auto& mn = unit.abc.pool.multinames[t.name];
            const uint64_t key = Traits::key(unit.namespaces[mn.ns], unit.atoms[mn.name]);
            // An existing key is left alone, so the first definition registered under a name wins
            // over later blocks.
            definitions_.try_emplace(key, Definition{&unit, s, Value()});
        }
    }
}

// Creates a script's global object with its traits and slots filled, but does not run the
// initialiser. The order matters: the scope must hold the global before methods are bound to it,
// and the slots must exist before functions are stored in them.
Object* Machine::newGlobal(AbcUnit& unit, uint32_t script) {
    auto& state = unit.scripts[script];
    auto traits = std::make_unique<Traits>();
    Object* global = heap_.make<Object>(builtins_.objectClass, builtins_.objectPrototype);
    state.global = global;
    state.scope = {{global, false}};
    state.traits = std::move(traits);
    buildTraits(unit, *state.traits, unit.abc.scripts[script].traits, nullptr, false, &state.scope);
    global->ownTraits = state.traits.get();
    for (const auto& slot : state.traits->slotInfo()) global->slotValues().push_back(slot.initial);
    // Function traits get a second pass because buildTraits leaves their slots null. Each closure
    // captures the scope that already contains this global.
    for (const auto& t : unit.abc.scripts[script].traits) {
        if (t.kind != TraitKind::Function) continue;
        const auto& mn = unit.abc.pool.multinames[t.name];
        const Binding* b = state.traits->find(unit.namespaces[mn.ns], unit.atoms[mn.name]);
        global->slotValues()[b->slot] =
            Value::object(newFunction(unit.methods[t.method].get(), state.scope));
    }
    return global;
}

void Machine::ensureScriptInitialised(AbcUnit& unit, uint32_t script) {
    auto& state = unit.scripts[script];
    // Also returns for a script that has started but not finished, so a circular lookup sees its
    // global as far as it has been filled.
    if (state.initialised) return;
    // Marked first, so that a lookup from inside its own initialiser does not start it again.
    state.initialised = true;
    Object* global = newGlobal(unit, script);
    Method* init = unit.methods[unit.abc.scripts[script].init].get();
    init->scope = &state.scope;
    invoke(init, Value::object(global), {}, ScopeChain{});
}

// Returns the object that holds the definition, not its value; callers read the property
// themselves. The name's namespaces are tried in order and the first match wins. The lookup can
// run a script's initialiser, and it gives null for a wildcard name or no match.
Object* Machine::findDefinition(const Name& name) {
    if (name.anyName) return nullptr;
    for (NamespaceId ns : name.nss()) {
        auto it = definitions_.find(Traits::key(ns, name.name));
        if (it == definitions_.end()) continue;
        // An entry without a unit is a built-in, which lives on the shared built-in global and
        // needs no initialising.
        if (!it->second.unit) return builtinGlobal_;
        ensureScriptInitialised(*it->second.unit, it->second.script);
        return it->second.unit->scripts[it->second.script].global;
    }
    return nullptr;
}

// Reports a name that was not found when its package belongs to a known library root, and stops
// after the first such namespace.
void Machine::noteUndefinedLibraryName(const Name& name) {
    if (name.anyName) return;
    for (NamespaceId ns : name.nss()) {
        const NamespaceData& data = names_.nsData(ns);
        // The root is the part before the first dot: "a.b.c" gives "a". With no dot, find returns
        // npos and substr keeps the whole text.
        if (data.kind == NamespaceKind::Package && !data.uri.empty() &&
            libraryPackageRoots_.contains(data.uri.substr(0, data.uri.find(u'.')))) {
            notSupported(toUtf8(names_.text(name.name)));
            return;
        }
    }
}

// Accepts both "a.b::C" and "a.b.C", which give package "a.b" and local name "C". A bare "C"
// leaves the package empty. Returns undefined when nothing is found, and may run the defining
// script.
Value Machine::definitionByName(const String& qualified) {
    String package, local = qualified;
    const size_t colons = qualified.rfind(u"::");
    if (colons != String::npos) {
        package = qualified.substr(0, colons);
        local = qualified.substr(colons + 2);
    } else if (const size_t dot = qualified.rfind(u'.'); dot != String::npos) {
        package = qualified.substr(0, dot);
        local = qualified.substr(dot + 1);
    }
    const Name name =
        Name::qualified(names_.ns(NamespaceKind::Package, package), names_.atom(local));
    Object* holder = findDefinition(name);
    if (!holder) return Value();
    return getProperty(Value::object(holder), name);
}

Name Machine::multiname(AbcUnit& unit, uint32_t index) const {
    return unit.names[index];
}

Value Machine::constant(AbcUnit& unit, ConstantRef ref) {
    const auto& pool = unit.abc.pool;
    switch (ref.kind) {
        case ConstantKind::Int:
            return Value::integer(pool.ints[ref.index]);
        case ConstantKind::UInt:
            // Stored as a Number because the upper half of the unsigned range does not fit an Int.
            return Value::number(pool.uints[ref.index]);
        case ConstantKind::Double:
            return Value::number(pool.doubles[ref.index]);
        case ConstantKind::Utf8:
            return Value::string(unit.strings[ref.index]);
        case ConstantKind::True:
            return Value::boolean(true);
        case ConstantKind::False:
            return Value::boolean(false);
        case ConstantKind::Null:
            return Value::null();
        case ConstantKind::Undefined:
            return Value();
        default:
            // The remaining kinds are the namespace kinds, whose index points into the namespace
            // table.
            return namespaceValue(unit.namespaces[ref.index]);
    }
}

// Resolves a type name to its class and stores it in the unit's cache. A plain name that yields no
// class throws error 1014 before the cache is written, so a later attempt searches again.
ClassObject* Machine::resolveNewType(AbcUnit* unit, uint32_t index) {
    const auto& mn = unit->abc.pool.multinames[index];
    ClassObject* resolved = nullptr;
    if (mn.kind == MultinameKind::TypeName) {
        // A parameterised type is resolved through its base and its first parameter, each of which
        // can run a script.
        ClassObject* generic = resolveType(unit, mn.typeBase);
        ClassObject* element =
            mn.typeParameters.empty() ? nullptr : resolveType(unit, mn.typeParameters[0]);
        if (generic && generic->isVectorGeneric) resolved = vectorClassOf(element);
    } else {
        const Name name = multiname(*unit, index);
        Object* holder = findDefinition(name);
        if (holder) {
            // The holder's script may still be running. If its class slot has not been filled yet,
            // the value is no class and the lookup ends in the error below.
            const Value v = getProperty(Value::object(holder), name);
            if (v.isObject()) resolved = dynamic_cast<ClassObject*>(v.asObject());
        }
        // Has to come before the throw, which leaves the function.
        if (!resolved) noteUndefinedLibraryName(name);
        if (!resolved)
            throwError(ErrorType::ReferenceError, 1014,
                       "Class " + toUtf8(nameText(name)) + " could not be found.");
    }
    unit->typeCache[index] = resolved;
    return resolved;
}

// The default of a slot whose declared type has not been resolved: only built-in types have a
// default other than null, and looking one up must not run any script.
Value Machine::slotDefault(AbcUnit& unit, uint32_t typeName) {
    // Type index 0 means untyped, and an untyped slot starts as undefined.
    if (typeName == 0) return Value();
    const auto& mn = unit.abc.pool.multinames[typeName];
    if (mn.kind != MultinameKind::QName) return Value::null();
    auto it = definitions_.find(Traits::key(unit.namespaces[mn.ns], unit.atoms[mn.name]));
    // A definition with a unit comes from a script, so its class defaults to null and the script
    // is left alone.
    if (it == definitions_.end() || it->second.unit || !it->second.builtin.isObject())
        return Value::null();
    auto* cls = dynamic_cast<ClassObject*>(it->second.builtin.asObject());
    return cls ? defaultFor(cls) : Value::null();
}

// A null class means untyped and gives undefined.
Value Machine::defaultFor(ClassObject* cls) {
    if (!cls) return Value();
    switch (cls->builtin) {
        case BuiltinType::Int:
        case BuiltinType::UInt:
            // The Int kind matters: buildTraits tells int and uint slots from Number slots by it.
            return Value::integer(0);
        case BuiltinType::Number:
            return Value::number(std::nan(""));
        case BuiltinType::Boolean:
            return Value::boolean(false);
        case BuiltinType::Void:
            return Value();
        default:
            return Value::null();
    }
}

// Adds declared traits to a table that may already hold inherited ones. It serves script globals,
// instances and the static side of classes. Methods keep the scope pointer itself, not a copy, so
// the scope chain must stay in place for as long as they can be called.
void Machine::buildTraits(AbcUnit& unit, Traits& traits, const std::vector<TraitInfo>& infos,
                          ClassObject* declaring, bool isStatic, const ScopeChain* scope) {
    for (const auto& t : infos) {
        const auto& mn = unit.abc.pool.multinames[t.name];
        const NamespaceId ns = unit.namespaces[mn.ns];
        const Atom name = unit.atoms[mn.name];
        // Non-null for an inherited member or for a name already declared in this list.
        Binding* existing = traits.find(ns, name);
        const bool isOverride = t.attributes & trait_attributes::Override;
        // throwError does not return, so the checks that call this need no exit of their own.
        const auto illegalOverride = [&] {
            throwError(ErrorType::VerifyError, 1053,
                       "Illegal override of " + toUtf8(names_.text(name)) + " in " +
                           (declaring ? toUtf8(declaring->qualifiedName) : std::string("global")) +
                           ".");
        };
        switch (t.kind) {
            case TraitKind::Slot:
            case TraitKind::Const:
            case TraitKind::Class:
            case TraitKind::Function: {
                // A slot can never replace anything, even with the override attribute.
                if (existing) illegalOverride();
                Traits::SlotInfo info;
                if (t.isSlotLike()) {
                    info.type = {&unit, t.typeName, nullptr};
                    info.hasExplicitDefault = t.hasValue();
                    info.initial =
                        t.hasValue() ? constant(unit, t.value) : slotDefault(unit, t.typeName);
                    if (t.hasValue() && t.typeName != 0) {
                        // Fetched only for its kind, which shows whether the declared type is
                        // numeric or boolean. For an int slot with the default 3.7, d is the Int
                        // 0, so the value is truncated to 3; a Number slot would keep 3.7.
                        const Value d = slotDefault(unit, t.typeName);
                        // Coerce numeric defaults now when the type is a built-in numeric one.
                        if (d.isNumber())
                            info.initial = d.isInt() && (info.initial.isNumber())
                                               ? Value::number(std::trunc(toNumber(info.initial)))
                                               : Value::number(toNumber(info.initial));
                        if (d.isBoolean()) info.initial = Value::boolean(toBoolean(info.initial));
                    }
                } else {
                    // Starts as null until the real value is stored; newGlobal does this for
                    // functions.
                    info.initial = Value::null();
                }
                Binding b;
                b.kind = t.kind == TraitKind::Const ? Binding::Kind::Const : Binding::Kind::Slot;
                b.slot = traits.addSlot(t.slotId, std::move(info));
                // The type is kept as a unit and a pool index with a null class, so building the
                // table resolves no class and runs no script.
                b.type = {&unit, t.isSlotLike() ? t.typeName : 0u, nullptr};
                traits.add(ns, name, b);
                break;
            }
            case TraitKind::Method: {
                // Replacing a method needs the override attribute, and the old member must be a
                // method that is not final. The next check covers the reverse case, an override
                // with nothing to replace.
                if (existing &&
                    (!isOverride || existing->isFinal || existing->kind != Binding::Kind::Method))
                    illegalOverride();
                if (!existing && isOverride) illegalOverride();
                Method* m = unit.methods[t.method].get();
                m->declaringClass = declaring;
                m->isStaticOfClass = isStatic;
                m->scope = scope;
                // A method without a name of its own takes the name of its trait.
                if (m->name.empty()) m->name = names_.text(name);
                Binding b;
                b.kind = Binding::Kind::Method;
                b.method = m;
                b.isFinal = t.attributes & trait_attributes::Final;
                // The old binding can also stand under other keys, such as the protected copies
                // newClass makes, so rebind gets both old and new. It is passed a copy because
                // existing points into the table being changed.
                if (existing) traits.rebind(Binding(*existing), b);
                traits.add(ns, name, b);
                break;
            }
            case TraitKind::Getter:
            case TraitKind::Setter: {
                const bool getter = t.kind == TraitKind::Getter;
                Binding b;
                b.kind = Binding::Kind::Accessor;
                // A getter and a setter share one binding, so the second half joins the first.
                // Override is demanded only when the same half exists already: a subclass may add
                // a setter to an inherited getter without it.
                if (existing) {
                    if (existing->kind != Binding::Kind::Accessor) illegalOverride();
                    const bool replacing =
                        getter ? existing->getter != nullptr : existing->setter != nullptr;
                    if (replacing && (!isOverride || existing->isFinal)) illegalOverride();
                    // Starting from the existing pair keeps the half that this trait does not
                    // replace.
                    b = *existing;
                } else if (isOverride) {
                    illegalOverride();
                }
                Method* m = unit.methods[t.method].get();
                m->declaringClass = declaring;
                m->isStaticOfClass = isStatic;
                m->scope = scope;
                if (m->name.empty()) m->name = names_.text(name);
                (getter ? b.getter : b.setter) = m;
                // One flag covers the pair, so a final getter also makes the setter final.
                b.isFinal = b.isFinal || (t.attributes & trait_attributes::Final);
                if (existing) traits.rebind(Binding(*existing), b);
                traits.add(ns, name, b);
                break;
            }
        }
    }
}

// Builds a class and runs its static initialiser before returning. Inherited traits go in first,
// then its own, then the interface names, since each stage looks up what the earlier ones added.
ClassObject* Machine::newClass(AbcUnit& unit, uint32_t index, const Value& baseValue,
                               const ScopeChain& scope) {
    const InstanceInfo& info = unit.abc.instances[index];
    const ClassInfo& classInfo = unit.abc.classes[index];
    ClassObject* base = nullptr;
    if (baseValue.isObject()) base = dynamic_cast<ClassObject*>(baseValue.asObject());
    const ClassObject* declaredBase = info.superName ? resolveType(&unit, info.superName) : nullptr;
    // The base handed over at run time must be the very class that the declared name resolves to.
    // With no declared base, both must be null.
    if (base != declaredBase)
        throwError(ErrorType::VerifyError, 1108,
                   "The OP_newclass opcode was used with the incorrect base class.");
    if (base && base->isFinal)
        throwError(ErrorType::VerifyError, 1103, "Class cannot extend a final class.");
    if (base && base->isInterface)
        throwError(ErrorType::VerifyError, 1110, "Class cannot extend an interface.");

    auto* cls = heap_.make<ClassObject>(builtins_.classClass, builtins_.classClass->prototype);
    const auto& mn = unit.abc.pool.multinames[info.name];
    cls->nameNs = unit.namespaces[mn.ns];
    cls->nameAtom = unit.atoms[mn.name];
    cls->localName = names_.text(cls->nameAtom);
    const String& package = names_.nsData(cls->nameNs).uri;
    cls->qualifiedName = package.empty() ? cls->localName : package + u"::" + cls->localName;
    cls->base = base;
    cls->isInterface = info.isInterface();
    cls->isFinal = info.isFinal();
    cls->isSealed = info.isSealed();
    if (info.flags & instance_flags::ProtectedNs)
        cls->protectedNs = unit.namespaces[info.protectedNs];
    cls->staticScope = scope;
    cls->scope = scope;
    // Instance methods get one scope more than static ones, the class itself, which lets them
    // reach static members by bare name.
    cls->scope.push_back({cls, false});
    unit.classes[index] = cls;

    if (base) {
        // A copy, so additions and overrides here leave the base's table unchanged.
        cls->instanceTraits = base->instanceTraits;
        // Object's marker is not inherited: isType accepts every non-null value for it, so a class
        // directly below Object would match everything. Other built-in markers pass down.
        cls->builtin = base->builtin == BuiltinType::Object ? BuiltinType::None : base->builtin;
        cls->partial = base->partial;
        // Repeats the base's protected members under this class's own protected namespace, so they
        // are found through either. A key holds the namespace in its high 32 bits and the name in
        // its low 32. This must precede buildTraits, which would otherwise miss a protected member
        // being overridden.
        if (base->protectedNs && cls->protectedNs) {
            for (const auto& [key, binding] : base->instanceTraits.all())
                if (static_cast<NamespaceId>(key >> 32) == *base->protectedNs)
                    cls->instanceTraits.add(*cls->protectedNs, static_cast<Atom>(key & 0xFFFFFFFF),
                                            binding);
        }
    }
    buildTraits(unit, cls->instanceTraits, info.traits, cls, false, &cls->scope);

    for (uint32_t i : info.interfaces) {
        ClassObject* iface = resolveType(&unit, i);
        if (!iface || !iface->isInterface)
            throwError(ErrorType::VerifyError, 1111, "A class can only implement interfaces.");
        // The list grows while it is walked, so it is indexed rather than iterated. If A extends B
        // and B extends C, A already lists B and C, and the walk gives A, B, C, C. The repeat
        // writes the same bindings again.
        std::vector<ClassObject*> all{iface};
        for (size_t k = 0; k < all.size(); ++k)
            for (ClassObject* super : all[k]->interfaces) all.push_back(super);
        for (ClassObject* each : all) {
            cls->interfaces.push_back(each);
            // A call through an interface-typed reference uses the interface's namespace.
            for (const auto& [key, binding] : each->instanceTraits.all()) {
                const Atom name = static_cast<Atom>(key & 0xFFFFFFFF);
                const NamespaceId ns = static_cast<NamespaceId>(key >> 32);
                // The implementation is sought under its public name, among inherited members too,
                // and then also bound under the interface's namespace.
                if (const Binding* impl = cls->instanceTraits.find(NameTable::kPublic, name))
                    cls->instanceTraits.add(ns, name, *impl);
            }
        }
    }

    // Linking to the base's prototype lets instances inherit dynamic properties along the chain.
    Object* baseProto = base ? base->prototype : builtins_.objectPrototype;
    cls->prototype = heap_.make<Object>(builtins_.objectClass, baseProto);
    const Atom constructor = names_.atom("constructor");
    cls->prototype->dynamic().set(constructor, Value::object(cls));
    // Hidden from enumeration so that a for-in loop over an instance does not list it.
    cls->prototype->dynamic().setEnumerable(constructor, false);

    // Statics start from the class's own table; nothing is copied from the base.
    buildTraits(unit, cls->staticTraits, classInfo.traits, cls, true, &cls->staticScope);
    cls->ownTraits = &cls->staticTraits;
    // Values are appended in slot order so that each binding's slot index matches its position.
    // They must be in place before the static initialiser runs and writes to them.
    for (const auto& slot : cls->staticTraits.slotInfo()) cls->slotValues().push_back(slot.initial);

    // The instance initialiser is only linked here, whereas the static one below runs now.
    cls->instanceInit = unit.methods[info.iinit].get();
    cls->instanceInit->declaringClass = cls;
    cls->instanceInit->scope = &cls->scope;
    if (cls->instanceInit->name.empty()) cls->instanceInit->name = cls->localName;
    Method* cinit = unit.methods[classInfo.cinit].get();
    cinit->declaringClass = cls;
    cinit->isStaticOfClass = true;
    cinit->scope = &cls->staticScope;
    // The class object is the receiver, so the initialiser sets static members on it.
    invoke(cinit, Value::object(cls), {}, cls->staticScope);
    return cls;
}

}  // namespace swf::avm2
