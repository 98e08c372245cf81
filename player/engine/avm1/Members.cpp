// Member access on objects: the prototype chain, getters and setters from addProperty, the
// wrappers of primitives, and clip references (properties by name, child instances).
#include <array>

#include "avm1/Activation.h"
#include "avm1/Utf8.h"

namespace swf::avm {

namespace {
// Reads, writes and tests members for the actions and built-ins. A lookup first gives a clip
// reference its chance to answer with a clip property, _parent or _root, then walks the object and
// its prototypes, with a clip's children looked at just after the clip's own variables. Getters
// and setters found on the way are called with the original object as receiver, and
// accessorsRunning_, shared by reads and writes, keeps one from re-entering itself. Objects made
// here go through track(), so each is charged to the heap budget.
constexpr std::array<std::string_view, kClipPropertyCount> kPropertyNames = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

// Property names compare without case in every version.
int propertyIndex(std::string_view name) {
    if (name.empty() || name[0] != '_') return -1;
    // The position in the table is the number getProperty and setProperty take, so the order of
    // the names must match theirs: "_x" gives 0 and "_ALPHA" gives 6.
    for (size_t i = 0; i < kPropertyNames.size(); ++i)
        if (sameName(name, kPropertyNames[i], false)) return static_cast<int>(i);
    return -1;
}
}  // namespace

ObjectPtr Interpreter::newObject() {
    return track(std::make_shared<Object>(caseSensitive(), protos_.object));
}

ObjectPtr Interpreter::newObject(ObjectPtr proto) {
    return track(std::make_shared<Object>(caseSensitive(), std::move(proto)));
}

// The length is checked and the values are charged before the array object exists. Either step may
// stop the script, and the elements then die with the parameter.
std::shared_ptr<ArrayObject> Interpreter::newArray(std::vector<Value> elements) {
    if (elements.size() > ArrayObject::kMaxLength)
        throw ScriptAbort{"script stopped: array too long"};
    chargeValues(elements);
    auto a = track(std::make_shared<ArrayObject>(caseSensitive(), protos_.array));
    a->elements = std::move(elements);
    return a;
}

std::shared_ptr<FunctionObject> Interpreter::newNative(NativeFn fn, NativeFn construct) {
    auto f = track(std::make_shared<FunctionObject>(caseSensitive(), protos_.function));
    f->native = std::move(fn);
    f->construct = std::move(construct);
    return f;
}

// The clip holds its script object strongly while the object refers back weakly, so the pair forms
// no ownership cycle and a script variable does not keep a removed clip alive. Later calls return
// the same object, which is how timeline variables persist.
ObjectPtr Interpreter::clipObject(const std::shared_ptr<Clip>& clip) {
    if (!clip) return nullptr;
    if (!clip->scriptObject)
        clip->scriptObject =
            track(std::make_shared<ClipObject>(caseSensitive(), protos_.clip, clip));
    return clip->scriptObject;
}

// Null both for a value that is no clip reference and for a reference whose clip is gone, so
// callers need not tell the two apart.
std::shared_ptr<Clip> Interpreter::clipOf(const Value& v) const {
    if (auto* c = dynamic_cast<ClipObject*>(v.asObject())) return c->clip.lock();
    return nullptr;
}

// A primitive gets a fresh wrapper on each call, so nothing stored on a wrapper is seen by the
// next access. setMember therefore ignores primitives instead of wrapping them.
ObjectPtr Interpreter::toObject(const Value& v) {
    ObjectPtr o;
    switch (v.type()) {
        case Type::Undefined:
        case Type::Null:
            return nullptr;
        case Type::Object:
            return v.object();
        case Type::String:
            o = newObject(protos_.string);
            break;
        case Type::Number:
            o = newObject(protos_.number);
            break;
        case Type::Boolean:
            o = newObject(protos_.boolean);
            break;
    }
    o->primitive = v;
    o->hasPrimitive = true;
    return o;
}

// False means "not answered here" rather than "no such member": the caller goes on with the
// ordinary lookup. A reference whose clip is gone takes that way too and still reads the variables
// kept on its script object.
bool Interpreter::getClipMember(ClipObject& obj, std::string_view name, Value& out) {
    auto clip = obj.clip.lock();
    if (!clip) return false;
    if (const int i = propertyIndex(name); i >= 0) {
        out = getProperty(*clip, i);
        return true;
    }
    const bool cs = caseSensitive();
    if (sameName(name, "_parent", cs)) {
        // A clip without a parent answers undefined and true, which ends the lookup instead of
        // searching the prototypes for "_parent".
        auto parent = clip->parent();
        out = parent ? Value(clipObject(parent)) : Value();
        return true;
    }
    if (sameName(name, "_root", cs)) {
        out = Value(clipObject(rootOf(clip)));
        return true;
    }
    return false;
}

// Only names in the property table are taken. Others, "_lockroot" among them, become ordinary
// properties of the script object, which is where rootOf looks for that one.
bool Interpreter::setClipMember(ClipObject& obj, std::string_view name, const Value& v) {
    auto clip = obj.clip.lock();
    if (!clip) return false;
    const int i = propertyIndex(name);
    if (i < 0) return false;
    setProperty(*clip, i, v);
    return true;
}

Value Interpreter::getMember(const Value& object, std::string_view name) {
    const ObjectPtr o = toObject(object);
    if (!o) return {};
    if (name == "__proto__") return o->proto() ? Value(o->proto()) : Value();
    auto* clipObj = dynamic_cast<ClipObject*>(o.get());
    Value out;
    if (clipObj && getClipMember(*clipObj, name, out)) return out;
    if (o->hasPrimitive && o->primitive.isString() && sameName(name, "length", caseSensitive()))
        return static_cast<double>(charCount(o->primitive.string(), version_ >= 6));
    // The cap of 256 objects ends the walk even if the prototype chain is very long or loops.
    const Object* cur = o.get();
    for (int depth = 0; cur && depth < 256; ++depth) {
        if (cur->getSpecial(name, out)) return out;
        if (const Property* p = cur->find(name)) {
            // Inside its own getter or setter a property reads its stored value: a getter that
            // reads the property it serves does not call itself again.
            const AccessorKey key{p, o.get()};
            if (!p->getter || accessorsRunning_.contains(key)) return p->value;
            const AccessorRun running(accessorsRunning_, key);
            // The receiver is the object the read began on, not `cur`, so a getter inherited from
            // a prototype sees the instance. A primitive is passed as its wrapper.
            return call(Value(p->getter), object.isObject() ? object : Value(o), {});
        }
        // Children are tried only on the clip itself, after its own properties and before its
        // prototype. A variable "ball" thus hides a child named "ball", and that child hides a
        // "ball" of the prototype.
        if (depth == 0 && clipObj) {
            if (auto clip = clipObj->clip.lock()) {
                if (auto child = clip->child(name, caseSensitive()))
                    return Value(clipObject(child));
                if (auto field = clip->childObject(name, caseSensitive())) return Value(field);
            }
        }
        cur = cur->proto().get();
    }
    return {};
}

// Follows the walk of getMember but calls no addProperty getter, so lookupName can probe a scope
// and then read it with the getter running once.
bool Interpreter::hasMember(const Value& object, std::string_view name) {
    const ObjectPtr o = toObject(object);
    if (!o) return false;
    auto* clipObj = dynamic_cast<ClipObject*>(o.get());
    Value ignored;
    if (clipObj && getClipMember(*clipObj, name, ignored)) return true;
    const Object* cur = o.get();
    for (int depth = 0; cur && depth < 256; ++depth) {
        if (cur->hasOwn(name)) return true;
        if (depth == 0 && clipObj) {
            if (auto clip = clipObj->clip.lock())
                if (clip->child(name, caseSensitive()) || clip->childObject(name, caseSensitive()))
                    return true;
        }
        cur = cur->proto().get();
    }
    return false;
}

void Interpreter::setMember(const Value& object, std::string_view name, Value v) {
    if (!object.isObject()) return;
    Object& o = *object.object();
    if (name == "__proto__") {
        o.setProto(v.isObject() ? v.object() : nullptr);
        return;
    }
    if (auto* clipObj = dynamic_cast<ClipObject*>(&o); clipObj && setClipMember(*clipObj, name, v))
        return;
    // The nearest property of that name decides. An inherited setter is called instead of being
    // shadowed, while a plain property found first ends the search and the value is stored on `o`
    // itself.
    const Object* cur = &o;
    for (int depth = 0; cur && depth < 256; ++depth) {
        if (const Property* p = cur->find(name)) {
            const AccessorKey key{p, &o};
            if (p->setter && !accessorsRunning_.contains(key)) {
                const AccessorRun running(accessorsRunning_, key);
                const Value args[] = {v};
                call(Value(p->setter), object, args);
                return;
            }
            break;
        }
        cur = cur->proto().get();
    }
    // A watchpoint hears the old and the new value and decides what is stored.
    if (auto w = o.watcher(name); w && !w->running) {
        // While the flag is set, a callback that writes its own watched property stores directly
        // instead of calling itself again. Done clears the flag also when the callback throws, and
        // `w` keeps the watcher alive if the callback removes it.
        w->running = true;
        struct Done {
            Watcher& w;
            ~Done() { w.running = false; }
        } done{*w};
        const Value args[] = {Value(std::string(name)), o.getOwnValue(name), v, w->userData};
        v = call(Value(w->callback), object, args);
    }
    // Checked after the watchpoint, because the callback may have replaced the value with a longer
    // string.
    if (v.isString()) checkStringSize(v.string().size());
    // Charged even when an existing property is overwritten. The count is an estimate that may run
    // high; charge() measures the heap before it stops a script.
    charge(Heap::kPropertyBytes);
    auto* array = dynamic_cast<ArrayObject*>(&o);
    // Taken before the store so the growth can be charged: writing index 9 of an array of 2 makes
    // 10 elements, and 8 more values are charged.
    const size_t before = array ? array->elements.size() : 0;
    o.set(name, std::move(v));
    // An index far past the end or a new length grows the elements without a value pushed.
    if (array && array->elements.size() > before)
        charge((array->elements.size() - before) * sizeof(Value));
}

}  // namespace swf::avm
