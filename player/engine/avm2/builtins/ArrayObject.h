#pragma once
// An Array: a dense list of values (a hole reads as undefined) beside the dynamic properties of
// its non-index names.
#include <typeinfo>
#include <vector>

#include "avm2/Object.h"

namespace swf::avm2 {

class ArrayObject final : public Object {
public:
    using Object::Object;

    std::vector<Value> items;

    bool getIndex(Machine&, uint32_t i, Value& out) override;
    bool setIndex(Machine&, uint32_t i, const Value& v) override;
    bool hasIndex(uint32_t i) const override { return i < items.size(); }
    bool deleteIndex(uint32_t i) override;
    uint32_t nextEnumerable(uint32_t cursor) const override;
    Value enumerableName(Machine& m, uint32_t cursor) const override;
    Value enumerableValue(uint32_t cursor) const override;
    void trace(Marker& m) const override;
};

// `o` as an Array, or null. The class is final, so its exact type is all there is to compare:
// cheaper than a dynamic_cast, and every Array method asks.
inline ArrayObject* asArray(Object* o) {
    return o && typeid(*o) == typeid(ArrayObject) ? static_cast<ArrayObject*>(o) : nullptr;
}

// Arrays may not grow past this many elements (a script asking for more gets a RangeError).
constexpr uint32_t kMaxArrayLength = 1u << 26;

// Before the elements of an Array or Vector grow to `length` at once: a large step asks the
// machine's heap budget first, so that one assignment cannot take gigabytes.
void beforeGrowing(Machine& m, const std::vector<Value>& items, size_t length);

}  // namespace swf::avm2
