/*
 * Marks reachable objects for the collector and keeps an object's dynamic properties in insertion
 * order. Marker queues each newly marked object and drain traces it, which queues its children in
 * turn. DynamicProperties pairs a vector, which gives the order, with an index from name to
 * position.
 */
#include "avm2/Object.h"

#include "avm2/Machine.h"

namespace swf::avm2 {

void Marker::mark(Object* o) {
    if (!o || o->marked) return;
    // Set before the object is queued, so a cycle is traced once.
    o->marked = true;
    pending_.push_back(o);
}

void Marker::drain() {
    while (!pending_.empty()) {
        Object* o = pending_.back();
        pending_.pop_back();
        o->trace(*this);
    }
}

// Points into entries_, so adding a property can leave it dangling.
Value* DynamicProperties::find(Atom name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

const Value* DynamicProperties::find(Atom name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void DynamicProperties::set(Atom name, Value value) {
    auto it = index_.find(name);
    if (it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    index_.emplace(name, static_cast<uint32_t>(entries_.size()));
    entries_.push_back({name, std::move(value)});
}

bool DynamicProperties::remove(Atom name) {
    auto it = index_.find(name);
    if (it == index_.end()) return false;
    Entry& e = entries_[it->second];
    e.deleted = true;
    // trace also visits deleted entries, so a kept value would hold its object alive.
    e.value = Value();
    index_.erase(it);
    // Tombstones keep enumeration cursors valid; compact once they dominate.
    if (index_.empty()) entries_.clear();
    return true;
}

void DynamicProperties::setEnumerable(Atom name, bool enumerable) {
    auto it = index_.find(name);
    if (it != index_.end()) entries_[it->second].enumerable = enumerable;
}

bool DynamicProperties::isEnumerable(Atom name) const {
    auto it = index_.find(name);
    return it != index_.end() && entries_[it->second].enumerable;
}

// A cursor is one past its entry's index, hence where the search resumes: with the second of three
// entries deleted, next(1) gives 3.
uint32_t DynamicProperties::next(uint32_t cursor) const {
    for (uint32_t i = cursor; i < entries_.size(); ++i)
        if (!entries_[i].deleted && entries_[i].enumerable) return i + 1;
    return 0;
}

void DynamicProperties::trace(Marker& m) const {
    for (const auto& e : entries_) m.mark(e.value);
}

void Object::trace(Marker& m) const {
    m.mark(static_cast<Object*>(cls_));
    m.mark(proto_);
    for (const auto& v : slots_) m.mark(v);
    dynamic_.trace(m);
}

Value Object::enumerableName(Machine& m, uint32_t cursor) const {
    return Value::string(m.names().text(dynamic_.at(cursor).name));
}

}  // namespace swf::avm2
