#pragma once
// An object of the script machine: its class (traits), its [[Prototype]], a slot per slot trait
// and, for dynamic classes, an insertion-ordered table of public properties. Subclasses add
// native state (arrays, functions, classes). Objects live in the Heap; `trace` lists every object
// one refers to, so the collector can find cycles.
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "avm2/Names.h"
#include "avm2/Value.h"

namespace swf::avm2 {

class ClassObject;
class Machine;
class Traits;
struct Name;

// Gathers reachable objects during a collection.
class Marker {
public:
    void mark(Object* o);
    void mark(const Value& v) {
        if (v.isObject()) mark(v.asObject());
    }
    // Marks the children of everything marked so far, until nothing new turns up.
    void drain();

private:
    std::vector<Object*> pending_;
};

class DynamicProperties {
public:
    struct Entry {
        Atom name = 0;
        Value value;
        bool enumerable = true;
        bool deleted = false;
    };

    Value* find(Atom name);
    const Value* find(Atom name) const;
    void set(Atom name, Value value);
    bool remove(Atom name);
    void setEnumerable(Atom name, bool enumerable);
    bool isEnumerable(Atom name) const;
    // Enumeration cursors are 1-based positions; 0 means "none left".
    uint32_t next(uint32_t cursor) const;
    const Entry& at(uint32_t cursor) const { return entries_[cursor - 1]; }
    void trace(Marker& m) const;

private:
    std::vector<Entry> entries_;
    std::unordered_map<Atom, uint32_t> index_;
};

class Object {
public:
    Object(ClassObject* cls, Object* proto) : cls_(cls), proto_(proto) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ClassObject* cls() const { return cls_; }
    // Only while the library is being bootstrapped (Object and Class refer to each other).
    void setClass(ClassObject* c) { cls_ = c; }
    Object* proto() const { return proto_; }
    void setProto(Object* p) { proto_ = p; }
    std::vector<Value>& slotValues() { return slots_; }
    const std::vector<Value>& slotValues() const { return slots_; }
    DynamicProperties& dynamic() { return dynamic_; }
    const DynamicProperties& dynamic() const { return dynamic_; }
    // Whether properties can be added: dynamic classes' instances, prototypes, globals.
    bool isDynamic() const { return dynamicProperties_; }
    void setDynamic(bool d) { dynamicProperties_ = d; }

    virtual void trace(Marker& m) const;

    // The indexed fast path of arrays, vectors and byte arrays. False: not handled here.
    virtual bool getIndex(Machine&, uint32_t, Value&) { return false; }
    virtual bool setIndex(Machine&, uint32_t, const Value&) { return false; }
    virtual bool hasIndex(uint32_t) const { return false; }
    virtual bool deleteIndex(uint32_t) { return false; }

    // Objects that answer public property access themselves (dictionaries with object keys,
    // proxies), asked after the traits. nullopt / false: not handled, the ordinary lookup goes on.
    virtual std::optional<Value> interceptGet(Machine&, const Name&) { return std::nullopt; }
    virtual bool interceptSet(Machine&, const Name&, const Value&) { return false; }
    virtual std::optional<bool> interceptDelete(Machine&, const Name&) { return std::nullopt; }
    virtual std::optional<bool> interceptHas(Machine&, const Name&) { return std::nullopt; }
    virtual std::optional<Value> interceptCall(Machine&, const Name&, std::span<const Value>) {
        return std::nullopt;
    }

    // for-in over own properties: next cursor after `cursor` (0 = start), 0 when done.
    virtual uint32_t nextEnumerable(uint32_t cursor) const { return dynamic_.next(cursor); }
    virtual Value enumerableName(Machine& m, uint32_t cursor) const;
    virtual Value enumerableValue(uint32_t cursor) const { return dynamic_.at(cursor).value; }

    // Traits of this object itself, looked up before its class's: a script's global, an
    // activation, a catch scope, a class object's statics.
    const Traits* ownTraits = nullptr;
    bool marked = false;

private:
    ClassObject* cls_;
    Object* proto_;
    std::vector<Value> slots_;
    DynamicProperties dynamic_;
    bool dynamicProperties_ = true;
};

}  // namespace swf::avm2
