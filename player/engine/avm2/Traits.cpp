/*
 * Looks up and edits the bindings of a class's traits, lays out its slots, and answers what a
 * class extends or implements. Calls that can change a binding also reset serial_, while the const
 * lookups leave it alone. The trace methods report to the collector what functions and classes
 * refer to.
 */
#include "avm2/Class.h"

#include <atomic>

namespace swf::avm2 {

uint64_t Traits::Serial::next() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

Binding* Traits::find(NamespaceId ns, Atom name) {
    // The caller may change what it gets.
    serial_ = {};
    auto it = bindings_.find(key(ns, name));
    return it == bindings_.end() ? nullptr : &it->second;
}

const Binding* Traits::find(NamespaceId ns, Atom name) const {
    auto it = bindings_.find(key(ns, name));
    return it == bindings_.end() ? nullptr : &it->second;
}

// Earlier namespaces win when several hold the name.
const Binding* Traits::find(std::span<const NamespaceId> namespaces, Atom name) const {
    for (NamespaceId ns : namespaces)
        if (const Binding* b = find(ns, name)) return b;
    return nullptr;
}

Binding& Traits::add(NamespaceId ns, Atom name, Binding b) {
    serial_ = {};
    return bindings_.insert_or_assign(key(ns, name), std::move(b)).first->second;
}

// `old` must not refer to an entry of this table: once overwritten, it would no longer match the
// entries still to come.
void Traits::rebind(const Binding& old, const Binding& replacement) {
    serial_ = {};
    for (auto& [key, b] : bindings_)
        if (b.kind == old.kind && b.method == old.method && b.getter == old.getter &&
            b.setter == old.setter)
            b = replacement;
}

uint32_t Traits::addSlot(uint32_t slotId, SlotInfo info) {
    // Slot ids count from 1 and 0 means append: id 3 on an empty table gives index 2 and leaves
    // two default slots before it, and a following 0 gives index 3.
    uint32_t index = slotId == 0 ? static_cast<uint32_t>(slots_.size()) : slotId - 1;
    if (index >= slots_.size()) slots_.resize(index + 1);
    slots_[index] = std::move(info);
    return index;
}

void FunctionObject::trace(Marker& m) const {
    Object::trace(m);
    for (const auto& s : scope_) m.mark(s.object);
    if (boundThis_) m.mark(*boundThis_);
    m.mark(prototypeObject);
}

bool ClassObject::isSubclassOf(const ClassObject* other) const {
    for (const ClassObject* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

// Interfaces extended by a listed one are not followed, so they count only when listed themselves.
bool ClassObject::implements(const ClassObject* iface) const {
    for (const ClassObject* c = this; c; c = c->base)
        for (const ClassObject* i : c->interfaces)
            if (i == iface) return true;
    return false;
}

void ClassObject::trace(Marker& m) const {
    Object::trace(m);
    m.mark(static_cast<Object*>(base));
    for (auto* i : interfaces) m.mark(static_cast<Object*>(i));
    m.mark(prototype);
    for (const auto& s : scope) m.mark(s.object);
    for (const auto& s : staticScope) m.mark(s.object);
    m.mark(static_cast<Object*>(vectorElement));
    for (const auto& slot : instanceTraits.slotInfo()) m.mark(slot.initial);
    for (const auto& slot : staticTraits.slotInfo()) m.mark(slot.initial);
}

}  // namespace swf::avm2
