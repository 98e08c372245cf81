#pragma once
// A Vector.<T>: a dense, sealed list whose elements are coerced to T on every write, of fixed
// length when `fixed` is set. The element type is its class's `vectorElement` (null: any).
#include <vector>

#include "avm2/Object.h"

namespace swf::avm2 {

class VectorObject : public Object {
public:
    VectorObject(ClassObject* cls, Object* proto) : Object(cls, proto) { setDynamic(false); }

    std::vector<Value> items;
    bool fixed = false;

    bool getIndex(Machine& m, uint32_t i, Value& out) override;
    bool setIndex(Machine& m, uint32_t i, const Value& v) override;
    bool hasIndex(uint32_t i) const override { return i < items.size(); }
    uint32_t nextEnumerable(uint32_t cursor) const override {
        return cursor < items.size() ? cursor + 1 : 0;
    }
    Value enumerableName(Machine&, uint32_t cursor) const override {
        return Value::integer(static_cast<int32_t>(cursor - 1));
    }
    Value enumerableValue(uint32_t cursor) const override { return items[cursor - 1]; }
    void trace(Marker& m) const override;
};

VectorObject* asVector(const Value& v);

}  // namespace swf::avm2
