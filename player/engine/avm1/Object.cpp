/*
 * Stores the members of script objects and tells the heap what they hold. Reads, writes and
 * deletes by name ask the special members first and fall back to the property map; arrays use that
 * hook to serve indices and length from `elements`. Prototypes, getters and setters are not
 * followed here but left to the interpreter. For the heap, each kind of object lists its
 * references, drops them and estimates its size, with arrays and functions adding their part to
 * what Object does.
 */
#include "avm1/Object.h"

#include "avm1/Heap.h"

#include <algorithm>
#include <atomic>

namespace swf::avm {

namespace {
// Folds ASCII letters only, so the result does not depend on the locale and bytes of other
// characters compare exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// Two names are the same key when neither is less, so without case "Foo" and "foo" share one
// property. This must fold exactly as sameName does. Bytes compare as unsigned, and a prefix sorts
// first: "ab" before "abc".
bool NameLess::operator()(std::string_view a, std::string_view b) const {
    if (caseSensitive) return a < b;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

Property* Object::find(std::string_view name) {
    auto it = props_.find(name);
    return it == props_.end() ? nullptr : &it->second;
}

const Property* Object::find(std::string_view name) const {
    auto it = props_.find(name);
    return it == props_.end() ? nullptr : &it->second;
}

bool Object::hasOwn(std::string_view name) const {
    Value ignored;
    return find(name) || getSpecial(name, ignored);
}

// Writing an existing property keeps its flags, its place in the order and the spelling it was
// first stored with; `flags` counts for new ones only. A write to a read-only property is silently
// dropped.
void Object::put(std::string_view name, Value v, uint8_t flags) {
    auto it = props_.find(name);
    if (it != props_.end()) {
        if (!(it->second.flags & ReadOnly)) it->second.value = std::move(v);
        return;
    }
    Property p;
    p.value = std::move(v);
    p.flags = flags;
    p.order = nextOrder_++;
    props_.emplace(std::string(name), std::move(p));
}

// True from setSpecial means the name was dealt with, even if the value was dropped, so such a
// name does not also land in the map.
void Object::set(std::string_view name, Value v) {
    if (setSpecial(name, v)) return;
    put(name, std::move(v));
}

// Reads the stored value without calling a getter or looking at the prototype, so it runs no
// script code.
Value Object::getOwnValue(std::string_view name) const {
    Value v;
    if (getSpecial(name, v)) return v;
    if (const auto* p = find(name)) return p->value;
    return {};
}

void Object::watch(std::string_view name, std::shared_ptr<Watcher> watcher) {
    auto it = watchers_.find(name);
    if (it != watchers_.end())
        it->second = std::move(watcher);
    else
        watchers_.emplace(std::string(name), std::move(watcher));
}

bool Object::unwatch(std::string_view name) {
    auto it = watchers_.find(name);
    if (it == watchers_.end()) return false;
    watchers_.erase(it);
    return true;
}

// Hands out shared ownership so that a running callback may unwatch or replace its own watchpoint.
// The empty test spares the usual write a search.
std::shared_ptr<Watcher> Object::watcher(std::string_view name) const {
    if (watchers_.empty()) return nullptr;
    auto it = watchers_.find(name);
    return it == watchers_.end() ? nullptr : it->second;
}

bool Object::remove(std::string_view name) {
    if (deleteSpecial(name)) return true;
    auto it = props_.find(name);
    if (it == props_.end() || (it->second.flags & DontDelete)) return false;
    props_.erase(it);
    return true;
}

// `clear` is applied last and wins for a bit in both masks: flags 1 with set 2 and clear 1 become
// 2.
void Object::setFlags(std::string_view name, uint8_t set, uint8_t clear) {
    if (auto* p = find(name)) p->flags = static_cast<uint8_t>((p->flags | set) & ~clear);
}

std::vector<std::string> Object::keys(bool enumerableOnly) const {
    std::vector<std::string> out;
    specialKeys(out);
    std::vector<std::pair<uint64_t, const std::string*>> stored;
    for (const auto& [name, p] : props_)
        if (!enumerableOnly || !(p.flags & DontEnum)) stored.emplace_back(p.order, &name);
    // The map is sorted by name, so creation order is restored from the numbers put() gave out. A
    // property deleted and made again has a new number and moves to the end. Special names stay in
    // front and are not filtered by `enumerableOnly`.
    std::sort(stored.begin(), stored.end());
    for (const auto& s : stored) out.push_back(*s.second);
    return out;
}

namespace {
void visitValue(const Value& v, const std::function<void(const ObjectPtr&)>& visit) {
    if (v.isObject()) visit(v.object());
}
}  // namespace

// Reports each reference, not each distinct object: one held by two properties is visited twice.
// Empty references are skipped.
void Object::forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const {
    if (proto_) visit(proto_);
    for (const auto& [name, p] : props_) {
        visitValue(p.value, visit);
        if (p.getter) visit(p.getter);
        if (p.setter) visit(p.setter);
    }
    for (const auto& i : interfaces)
        if (i) visit(i);
    visitValue(primitive, visit);
}

void Object::releaseHeld() {
    // Moved out first: what the members hold is destroyed after this object is consistent.
    auto props = std::move(props_);
    // A moved-from container is valid but its content is unspecified, hence the explicit clear.
    props_.clear();
    auto proto = std::move(proto_);
    auto interfaces_ = std::move(interfaces);
    interfaces.clear();
    primitive = Value();
    hasPrimitive = false;
}

// Counts capacity rather than size, since that is what the containers really occupy.
size_t Object::heldBytes() const {
    size_t bytes =
        Heap::kObjectBytes + interfaces.capacity() * sizeof(ObjectPtr) + Heap::bytesOf(primitive);
    for (const auto& [name, p] : props_)
        bytes += Heap::kPropertyBytes + name.capacity() + Heap::bytesOf(p.value);
    return bytes;
}

void ArrayObject::forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const {
    Object::forEachHeld(visit);
    for (const Value& v : elements) visitValue(v, visit);
}

void ArrayObject::releaseHeld() {
    Object::releaseHeld();
    auto elements_ = std::move(elements);
    elements.clear();
}

size_t ArrayObject::heldBytes() const {
    size_t bytes = Object::heldBytes() + elements.capacity() * sizeof(Value);
    for (const Value& v : elements) bytes += Heap::bytesOf(v);
    return bytes;
}

// When two functions share one body its use count is 2 and neither reports the scope, so the same
// references are not counted once per function.
void FunctionObject::forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const {
    Object::forEachHeld(visit);
    // The scope belongs to this function only when no other holder shares its body.
    if (script && script.use_count() == 1)
        for (const auto& s : script->scope)
            if (s) visit(s);
}

void FunctionObject::releaseHeld() {
    Object::releaseHeld();
    auto script_ = std::move(script);
    auto native_ = std::move(native);
    auto construct_ = std::move(construct);
}

size_t FunctionObject::heldBytes() const {
    return Object::heldBytes() + (script ? sizeof(ScriptFunction) : 0);
}

// Accepts only the plain decimal form: "0" and "7" are indices, while "07", "-1" and "1.5" are
// ordinary names. Ten digits cannot overflow 64 bits, and the largest index accepted is
// 4294967294. `index` is left alone on failure.
bool arrayIndex(std::string_view name, size_t& index) {
    if (name.empty() || name.size() > 10) return false;
    if (name.size() > 1 && name[0] == '0') return false;
    uint64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v >= 0xFFFFFFFFull) return false;
    index = static_cast<size_t>(v);
    return true;
}

bool ArrayObject::getSpecial(std::string_view name, Value& out) const {
    size_t i;
    if (arrayIndex(name, i)) {
        // An index past the end counts as absent, so the lookup goes on to stored properties and
        // the prototype.
        if (i >= elements.size()) return false;
        out = elements[i];
        return true;
    }
    if (sameName(name, "length", caseSensitive())) {
        out = static_cast<double>(elements.size());
        return true;
    }
    return false;
}

bool ArrayObject::resize(size_t n) {
    if (n > kMaxLength) return false;
    elements.resize(n);
    return true;
}

bool ArrayObject::setSpecial(std::string_view name, const Value& v) {
    size_t i;
    if (arrayIndex(name, i)) {
        // Writing index 5 of an array of 2 resizes it to 6 and leaves slots 2 to 4 with default
        // values.
        if (i >= elements.size() && !resize(i + 1)) return true;  // past the cap: dropped
        elements[i] = v;
        return true;
    }
    if (sameName(name, "length", caseSensitive())) {
        // The range is tested before the conversion because casting a negative, NaN or huge double
        // to size_t is undefined. A length of 2.7 becomes 2; a string such as "3" is ignored, yet
        // still counts as handled.
        if (v.isNumber() && v.number() >= 0 && v.number() <= double(kMaxLength))
            resize(static_cast<size_t>(v.number()));
        return true;
    }
    return false;
}

// Deleting empties the slot and keeps the length: removing index 1 of three elements still leaves
// three. "length" itself is refused here and has no entry in the map, so it cannot be deleted.
bool ArrayObject::deleteSpecial(std::string_view name) {
    size_t i;
    if (!arrayIndex(name, i) || i >= elements.size()) return false;
    elements[i] = Value();
    return true;
}

// Lists indices in rising order, emptied slots included; "length" is left out.
void ArrayObject::specialKeys(std::vector<std::string>& out) const {
    for (size_t i = 0; i < elements.size(); ++i) out.push_back(std::to_string(i));
}

}  // namespace swf::avm
