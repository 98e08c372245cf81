// The object actions of SWF 5 to 7: members, locals, literals, construction, calls,
// enumeration, instanceof, casts, interfaces and class extension.
#include <cmath>
#include <set>

#include "avm1/Activation.h"

namespace swf::avm {

namespace {
// An argument or element count from the stack, never more than what the caps allow.
size_t countFrom(double n, size_t cap) {
    // Written this way round so that NaN counts as zero too, like negative numbers. A fraction is
    // cut off: 2.7 gives 2.
    if (!(n > 0)) return 0;
    // Checked before the cast, because converting a double that does not fit in size_t is
    // undefined.
    if (n > static_cast<double>(cap)) throw ScriptAbort{"script stopped: argument count too large"};
    return static_cast<size_t>(n);
}
}  // namespace

// Operands are popped in the reverse of the order they were pushed. A code that is not handled
// here returns false with the stack untouched.
bool Interpreter::execObjects(Activation& act, const ActionRecord& a) {
    switch (a.code) {
        case 0x4E: {  // GetMember
            const std::string name = toString(pop());
            const Value object = pop();
            push(getMember(object, name));
            return true;
        }
        case 0x4F: {  // SetMember
            Value value = pop();
            const std::string name = toString(pop());
            const Value object = pop();
            setMember(object, name, std::move(value));
            return true;
        }
        case 0x3A: {  // Delete
            const std::string name = toString(pop());
            const Value object = pop();
            // Deleting from something that is not an object pushes false, so a result is left on
            // the stack either way.
            push(object.isObject() ? object.object()->remove(name) : false);
            return true;
        }
        case 0x3B:  // Delete2
            push(deleteVariable(act, toString(pop())));
            return true;
        case 0x3C: {  // DefineLocal
            Value value = pop();
            const std::string name = toString(pop());
            // Without locals of its own, the activation defines the name in the front object of
            // its scope, which must therefore not be empty.
            const ObjectPtr& where = act.locals ? act.locals : act.scope.front();
            charge(Heap::kPropertyBytes);
            where->set(name, std::move(value));
            return true;
        }
        case 0x41: {  // DefineLocal2
            const std::string name = toString(pop());
            const ObjectPtr& where = act.locals ? act.locals : act.scope.front();
            // Declares without assigning: a name the object already owns keeps its value.
            if (!where->hasOwn(name)) where->put(name, Value());
            return true;
        }
        case 0x42: {  // InitArray
            const size_t n = countFrom(toNumber(pop()), ArrayObject::kMaxLength);
            std::vector<Value> elements;
            // The script may claim far more elements than it pushed, so the reservation is bounded
            // by what the stack holds.
            elements.reserve(std::min<size_t>(n, stack_.size() + 1));
            // The first value popped becomes element 0.
            for (size_t i = 0; i < n; ++i) elements.push_back(pop());
            push(Value(ObjectPtr(newArray(std::move(elements)))));
            return true;
        }
        case 0x43: {  // InitObject
            const size_t n = countFrom(toNumber(pop()), limits_.maxStack);
            // The pairs sit on the stack last first; members are made in the order written.
            std::vector<std::pair<std::string, Value>> members;
            for (size_t i = 0; i < n; ++i) {
                Value value = pop();
                members.emplace_back(toString(pop()), std::move(value));
            }
            // Charged for all the pairs at once, before the object is made.
            charge(n * Heap::kPropertyBytes);
            ObjectPtr o = newObject();
            // Walking backwards restores the written order, so of a repeated name the value
            // written last is set last.
            for (auto m = members.rbegin(); m != members.rend(); ++m)
                o->set(m->first, std::move(m->second));
            push(Value(o));
            return true;
        }
        case 0x40: {  // NewObject
            const std::string name = toString(pop());
            // Below the name lie the count and then the arguments, the first one uppermost, so
            // they are popped in calling order.
            const size_t n = countFrom(toNumber(pop()), limits_.maxStack);
            std::vector<Value> args;
            for (size_t i = 0; i < n; ++i) args.push_back(pop());
            const Value ctor = getVariable(act, name);
            push(construct(ctor, args));
            return true;
        }
        case 0x3D:
            doCallFunction(act);
            return true;
        case 0x52:
            doCallMethod(act, false);
            return true;
        case 0x53:
            doCallMethod(act, true);
            return true;
        case 0x46:  // Enumerate
            doEnumerate(getVariable(act, toString(pop())));
            return true;
        case 0x55:  // Enumerate2
            doEnumerate(pop());
            return true;
        case 0x54: {  // InstanceOf
            const Value ctor = pop();
            const Value object = pop();
            push(instanceOf(object, ctor));
            return true;
        }
        case 0x2B: {  // CastOp
            // The object is on top here, while InstanceOf has the constructor on top.
            const Value object = pop();
            const Value ctor = pop();
            push(instanceOf(object, ctor) ? object : Value(Null{}));
            return true;
        }
        case 0x2C: {  // ImplementsOp
            const Value ctor = pop();
            const size_t n = countFrom(toNumber(pop()), limits_.maxStack);
            std::vector<ObjectPtr> interfaces;
            for (size_t i = 0; i < n; ++i) {
                const Value iface = pop();
                // Entries that are not objects are left out, but still popped to keep the stack in
                // step.
                if (iface.isObject()) interfaces.push_back(iface.object());
            }
            // Replaces the whole list; interfaces set earlier are not merged in.
            if (ctor.isObject()) ctor.object()->interfaces = std::move(interfaces);
            return true;
        }
        case 0x69: {  // Extends
            const Value superclass = pop();
            const Value subclass = pop();
            // Both operands are already popped and this action pushes nothing, so it counts as
            // handled.
            if (!subclass.isObject() || !superclass.isObject()) return true;
            const Value superProto = getMember(superclass, "prototype");
            // The subclass gets a fresh prototype object whose own prototype is the superclass's,
            // so members it lacks are looked up there. Sharing the superclass's object instead
            // would let additions to the subclass show up in the superclass.
            ObjectPtr proto = newObject(superProto.isObject() ? superProto.object() : nullptr);
            // DontEnum marks the link to the superclass as not to be listed.
            proto->put("__constructor__", superclass, DontEnum);
            subclass.object()->set("prototype", Value(proto));
            return true;
        }
        default:
            return false;
    }
}

// Leaves the names on the stack above a null. A script's loop pops names until it meets that null,
// so it goes down first, and for a value that is not an object it is all there is.
void Interpreter::doEnumerate(const Value& object) {
    push(Value(Null{}));
    if (!object.isObject()) return;
    // Names are compared by the case rule in force, so a member hidden by one nearer the object is
    // listed once.
    std::set<std::string, NameLess> seen(NameLess{caseSensitive()});
    std::vector<std::string> names;
    const Object* o = object.asObject();
    // Members come out newest first, an object's own before its prototype's, the order scripts
    // written for this format expect.
    for (int depth = 0; o && depth < 256; ++depth, o = o->proto().get()) {
        const auto keys = o->keys(true);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            if (seen.insert(*k).second) names.push_back(*k);
    }
    // Pushed last-first, so the first of them is popped first.
    for (auto it = names.rbegin(); it != names.rend(); ++it) push(*it);
}

}  // namespace swf::avm
