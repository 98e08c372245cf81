// flash.utils.Dictionary: a dynamic object whose keys may be objects, compared by identity.
// Primitive keys are ordinary dynamic properties (so d[1] and d["1"] are one entry). Weak keys
// are kept like strong ones: a movie cannot tell when a collection would have dropped them.
#include <unordered_map>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Cursors of object-keyed entries start here (cursors are positive script ints); the dynamic
// properties' cursors come first.
constexpr uint32_t kObjectCursor = 0x40000000u;

class DictionaryObject : public Object {
public:
    using Object::Object;

    std::optional<Value> interceptGet(Machine&, const Name& name) override {
        if (!isObjectKey(name)) return std::nullopt;
        const auto it = index_.find(name.objectKey);
        return it == index_.end() ? Value() : entries_[it->second].value;
    }
    bool interceptSet(Machine&, const Name& name, const Value& value) override {
        if (!isObjectKey(name)) return false;
        if (!index_.contains(name.objectKey)) compact();
        const auto [it, added] = index_.try_emplace(name.objectKey, entries_.size());
        if (added)
            entries_.push_back({name.objectKey, value});
        else
            entries_[it->second].value = value;
        return true;
    }
    std::optional<bool> interceptDelete(Machine&, const Name& name) override {
        if (!isObjectKey(name)) return std::nullopt;
        const auto it = index_.find(name.objectKey);
        if (it != index_.end()) {
            entries_[it->second] = {};
            index_.erase(it);
            ++removed_;
        }
        return true;
    }
    std::optional<bool> interceptHas(Machine&, const Name& name) override {
        if (!isObjectKey(name)) return std::nullopt;
        return index_.contains(name.objectKey);
    }

    uint32_t nextEnumerable(uint32_t cursor) const override {
        size_t from = 0;
        if (cursor < kObjectCursor) {
            if (const uint32_t next = Object::nextEnumerable(cursor)) return next;
        } else {
            from = cursor - kObjectCursor;
        }
        for (size_t i = from; i < entries_.size(); ++i)
            if (entries_[i].key) return kObjectCursor + static_cast<uint32_t>(i + 1);
        return 0;
    }
    Value enumerableName(Machine& m, uint32_t cursor) const override {
        if (cursor < kObjectCursor) return Object::enumerableName(m, cursor);
        return Value::object(entries_[cursor - kObjectCursor - 1].key);
    }
    Value enumerableValue(uint32_t cursor) const override {
        if (cursor < kObjectCursor) return Object::enumerableValue(cursor);
        return entries_[cursor - kObjectCursor - 1].value;
    }

    void trace(Marker& m) const override {
        Object::trace(m);
        for (const auto& e : entries_) {
            m.mark(e.key);
            m.mark(e.value);
        }
    }

private:
    // Drops deleted entries once they are most of the table (before an insertion, so a for-in
    // that only deletes keeps its cursors).
    void compact() {
        if (removed_ < 64 || removed_ * 2 < entries_.size()) return;
        std::erase_if(entries_, [](const Entry& e) { return e.key == nullptr; });
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
        removed_ = 0;
    }

    static bool isObjectKey(const Name& name) { return name.objectKey && name.hasPublic(); }

    struct Entry {
        Object* key = nullptr;  // null once deleted
        Value value;
    };
    std::vector<Entry> entries_;
    std::unordered_map<Object*, size_t> index_;
    size_t removed_ = 0;
};

}  // namespace

void installDictionaryClass(Machine& m) {
    ClassObject* dictionary = m.defineBuiltinClass(
        "flash.utils", "Dictionary", m.builtins().objectClass, BuiltinType::None, false);
    dictionary->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<DictionaryObject>(cls, cls->prototype);
    };
}

}  // namespace swf::avm2
