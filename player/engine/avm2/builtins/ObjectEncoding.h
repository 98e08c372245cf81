#pragma once
// What ByteArray's two object encodings (Amf0.cpp, Amf3.cpp) share: which values have a form of
// their own, the library classes they are recognised by, and the members a class instance
// writes.
#include <algorithm>
#include <utility>
#include <vector>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2::encoding {

inline ClassObject* classNamed(Machine& m, const String& name) {
    const Value v = m.definitionByName(name);
    return v.isObject() ? dynamic_cast<ClassObject*>(v.asObject()) : nullptr;
}

inline bool isInstanceOf(const Object* o, const ClassObject* cls) {
    return cls && o->cls() && (o->cls() == cls || o->cls()->isSubclassOf(cls));
}

// A class's public variables in declaration (slot) order, its bases' first.
inline std::vector<Atom> publicVariables(const ClassObject* cls) {
    std::vector<std::pair<uint32_t, Atom>> slots;
    if (cls)
        for (const auto& [key, binding] : cls->instanceTraits.all())
            if (static_cast<NamespaceId>(key >> 32) == NameTable::kPublic &&
                binding.kind == Binding::Kind::Slot)
                slots.emplace_back(binding.slot, static_cast<Atom>(key));
    std::sort(slots.begin(), slots.end());
    std::vector<Atom> names;
    for (const auto& [slot, name] : slots) names.push_back(name);
    return names;
}

// Functions have no encoded form: written alone they are undefined, as members left out. The
// value of a class instance's public variable `name` as written: a function held there is
// undefined.
inline Value variableValue(Machine& m, const Value& self, Atom name) {
    Value member = m.getProperty(self, Name::publicName(name));
    return isFunction(member) ? Value() : member;
}

// The enumerable members of `o` after cursor `from`, in their order, with functions left out.
inline std::vector<std::pair<String, Value>> enumerableMembers(Machine& m, Object& o,
                                                               uint32_t from) {
    std::vector<std::pair<String, Value>> found;
    for (uint32_t c = o.nextEnumerable(from); c; c = o.nextEnumerable(c)) {
        m.checkTimeout();
        Value member = o.enumerableValue(c);
        if (!isFunction(member))
            found.emplace_back(*m.toString(o.enumerableName(m, c)), std::move(member));
    }
    return found;
}

}  // namespace swf::avm2::encoding
