/*
 * Gives script arrays their indexed storage: reads past the end yield undefined, writes past it
 * grow the list with undefined holes, and deletes leave a hole without shortening it. Enumeration
 * feeds each returned cursor back in, starting from 0 and ending when 0 comes back.
 */
#include "avm2/builtins/ArrayObject.h"

#include "avm2/Machine.h"

namespace swf::avm2 {

bool ArrayObject::getIndex(Machine&, uint32_t i, Value& out) {
    out = i < items.size() ? items[i] : Value();
    return true;
}

void beforeGrowing(Machine& m, const std::vector<Value>& items, size_t length) {
    constexpr size_t kLargeStep = 65536;
    // On an empty list, writing index 65535 needs 65536 elements and skips the budget check; index
    // 65536 triggers it, for the whole new length and not just the increase.
    if (length > items.size() + kLargeStep) m.checkHeapGrowth(length * sizeof(Value));
}

bool ArrayObject::setIndex(Machine& m, uint32_t i, const Value& v) {
    if (i >= kMaxArrayLength)
        m.throwError(ErrorType::RangeError, 1005,
                     "Array index is not a positive integer (" + std::to_string(i) + ").");
    if (i >= items.size()) {
        beforeGrowing(m, items, size_t(i) + 1);
        items.resize(i + 1);
    }
    items[i] = v;
    return true;
}

bool ArrayObject::deleteIndex(uint32_t i) {
    if (i < items.size()) items[i] = Value();
    return true;
}

// Cursors 1..n are the indices, then n+1.. continue over the dynamic properties.
uint32_t ArrayObject::nextEnumerable(uint32_t cursor) const {
    const auto n = static_cast<uint32_t>(items.size());
    if (cursor < n) return cursor + 1;
    // With three elements, cursor 3 asks the properties for the one after 0; an answer of 1
    // becomes cursor 4.
    const uint32_t next = dynamic().next(cursor - n);
    return next ? next + n : 0;
}

Value ArrayObject::enumerableName(Machine& m, uint32_t cursor) const {
    const auto n = static_cast<uint32_t>(items.size());
    if (cursor <= n) return Value::string(std::to_string(cursor - 1));
    return Value::string(m.names().text(dynamic().at(cursor - n).name));
}

Value ArrayObject::enumerableValue(uint32_t cursor) const {
    const auto n = static_cast<uint32_t>(items.size());
    if (cursor <= n) return items[cursor - 1];
    return dynamic().at(cursor - n).value;
}

void ArrayObject::trace(Marker& m) const {
    Object::trace(m);
    for (const auto& v : items) m.mark(v);
}

}  // namespace swf::avm2
