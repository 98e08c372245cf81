#pragma once
// Script objects: plain objects with a prototype link, arrays, functions and movie clip
// references. Member names compare case-insensitively for files of version 6 and older, so every
// object is made with the case rule of the movie that creates it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "avm1/Value.h"

namespace swf::avm {

class Interpreter;
class Clip;

enum PropertyFlag : uint8_t { DontEnum = 1, DontDelete = 2, ReadOnly = 4 };

struct NameLess {
    bool caseSensitive = true;
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};
bool sameName(std::string_view a, std::string_view b, bool caseSensitive);

struct Property {
    Value value;
    uint8_t flags = 0;
    uint64_t order = 0;  // creation order, for enumeration
    // Set by addProperty: reads and writes call these instead of using `value`.
    ObjectPtr getter, setter;
};

// A watchpoint set by watch(): the callback hears every assignment to one member.
struct Watcher {
    ObjectPtr callback;
    Value userData;
    bool running = false;  // an assignment inside the callback does not call it again
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(bool caseSensitive, ObjectPtr proto)
        : props_(NameLess{caseSensitive}),
          watchers_(NameLess{caseSensitive}),
          proto_(std::move(proto)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // "Object", "Array", "Function", "MovieClip", ... for typeof and default toString.
    virtual std::string_view kind() const { return "Object"; }

    // Members that are not stored as properties (array elements and length). Return true when
    // the name was handled.
    virtual bool getSpecial(std::string_view, Value&) const { return false; }
    virtual bool setSpecial(std::string_view, const Value&) { return false; }
    virtual bool deleteSpecial(std::string_view) { return false; }
    virtual void specialKeys(std::vector<std::string>&) const {}

    Property* find(std::string_view name);
    const Property* find(std::string_view name) const;
    bool hasOwn(std::string_view name) const;
    // Creates or replaces a stored property; read-only properties keep their value.
    void put(std::string_view name, Value v, uint8_t flags = 0);
    // Sets through `setSpecial` first, then `put`.
    void set(std::string_view name, Value v);
    // The member without the prototype chain and without getters.
    Value getOwnValue(std::string_view name) const;
    bool remove(std::string_view name);
    void setFlags(std::string_view name, uint8_t set, uint8_t clear);
    // Own member names, in creation order; with `enumerableOnly` the DontEnum ones are left out.
    std::vector<std::string> keys(bool enumerableOnly) const;

    // Watchpoints on own members, by name.
    void watch(std::string_view name, std::shared_ptr<Watcher> watcher);
    bool unwatch(std::string_view name);
    std::shared_ptr<Watcher> watcher(std::string_view name) const;

    // For the heap (avm1/Heap.h): every object this one holds strongly, once per holding; letting
    // go of all of them (to cut a cycle nothing else reaches); the bytes its members hold.
    virtual void forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const;
    virtual void releaseHeld();
    virtual size_t heldBytes() const;

    const ObjectPtr& proto() const { return proto_; }
    void setProto(ObjectPtr p) { proto_ = std::move(p); }
    bool caseSensitive() const { return props_.key_comp().caseSensitive; }

    // Interfaces recorded by ImplementsOp on a constructor.
    std::vector<ObjectPtr> interfaces;
    // Primitive wrapped by Number, String and Boolean objects, and the time of Date objects.
    Value primitive;
    bool hasPrimitive = false;

protected:
    std::map<std::string, Property, NameLess> props_;
    std::map<std::string, std::shared_ptr<Watcher>, NameLess> watchers_;
    ObjectPtr proto_;
    uint64_t nextOrder_ = 0;
};

// Arrays keep elements in a vector; "length" and index names go there.
class ArrayObject : public Object {
public:
    static constexpr size_t kMaxLength = 1u << 20;
    using Object::Object;
    std::string_view kind() const override { return "Array"; }
    bool getSpecial(std::string_view name, Value& out) const override;
    bool setSpecial(std::string_view name, const Value& v) override;
    bool deleteSpecial(std::string_view name) override;
    void specialKeys(std::vector<std::string>& out) const override;
    // Grows or shrinks to `n`, capped at kMaxLength. Returns false when the cap refused it.
    bool resize(size_t n);
    void forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const override;
    void releaseHeld() override;
    size_t heldBytes() const override;
    std::vector<Value> elements;
};

// Returns the index when `name` is an array index ("0", "12"; no sign, no leading zeros).
bool arrayIndex(std::string_view name, size_t& index);

struct Code;

// One parameter of a script function: the register it goes into (0 = a named local).
struct Param {
    uint8_t reg = 0;
    std::string name;
};

// The compiled body of a DefineFunction or DefineFunction2 with what it closed over.
struct ScriptFunction {
    std::shared_ptr<const Code> code;
    size_t begin = 0, end = 0;  // the body's byte range in code
    std::string name;
    std::vector<Param> params;
    bool isFunction2 = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;            // DefineFunction2 flags: byte 1 in the high 8 bits
    std::vector<ObjectPtr> scope;  // the scope chain at definition, innermost last
    std::shared_ptr<const std::vector<std::string>> pool;
    std::weak_ptr<Clip> target;  // the timeline the function was defined on
};

using NativeFn = std::function<Value(Interpreter&, const Value& self, std::span<const Value> args)>;

class FunctionObject : public Object {
public:
    using Object::Object;
    std::string_view kind() const override { return "Function"; }
    void forEachHeld(const std::function<void(const ObjectPtr&)>& visit) const override;
    void releaseHeld() override;
    size_t heldBytes() const override;
    NativeFn native;
    // For natives that behave differently under `new` (Number, String, Array, ...): called with the
    // freshly made object as `self`; a returned object replaces it.
    NativeFn construct;
    std::shared_ptr<const ScriptFunction> script;
};

// A script's reference to a timeline. The reference goes dead when the clip is gone.
class ClipObject : public Object {
public:
    ClipObject(bool caseSensitive, ObjectPtr proto, std::weak_ptr<Clip> clip)
        : Object(caseSensitive, std::move(proto)), clip(std::move(clip)) {}
    std::string_view kind() const override { return "MovieClip"; }
    std::weak_ptr<Clip> clip;
};

}  // namespace swf::avm
