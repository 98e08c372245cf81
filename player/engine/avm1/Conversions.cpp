// Conversions and comparisons that may run script code (valueOf, toString), following ECMA-262
// 3rd edition with the version differences of the format.
#include <cmath>

#include "avm1/Activation.h"

namespace swf::avm {

// The result is never an object: a clip becomes NaN or its target path without running script, and
// other objects are asked through their two conversion methods. looseEquals needs this for its
// recursion to end.
Value Interpreter::toPrimitive(const Value& v, Hint hint) {
    if (!v.isObject()) return v;
    if (auto clip = clipOf(v)) {
        if (hint == Hint::Number) return std::nan("");
        return targetPath(*clip, false);
    }
    const Object& o = *v.object();
    // Only an object directly on the date prototype, holding a primitive, switches to the string
    // order, and only when the caller gave no hint; an explicit Number hint still tries valueOf
    // first.
    if (hint == Hint::None && o.hasPrimitive && o.proto() == protos_.date) hint = Hint::String;
    const char* order[2] = {"valueOf", "toString"};
    if (hint == Hint::String) std::swap(order[0], order[1]);
    // The second method is looked up only when the first is no function or returned an object.
    // With the Number hint, an object whose valueOf returns itself is still converted by its
    // toString.
    for (const char* name : order) {
        const Value fn = getMember(v, name);
        if (fn.isObject() && dynamic_cast<FunctionObject*>(fn.asObject())) {
            Value r = call(fn, v, {});
            if (!r.isObject()) return r;
        }
    }
    return dynamic_cast<FunctionObject*>(v.asObject()) ? Value("[type Function]")
                                                       : Value("[type Object]");
}

double Interpreter::toNumber(const Value& v) {
    if (!v.isObject()) return primitiveToNumber(v, version_);
    return primitiveToNumber(toPrimitive(v, Hint::Number), version_);
}

std::string Interpreter::toString(const Value& v) {
    if (!v.isObject()) return primitiveToString(v, version_);
    return primitiveToString(toPrimitive(v, Hint::String), version_);
}

bool Interpreter::strictEquals(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Type::Undefined:
        case Type::Null:
            return true;
        case Type::Boolean:
            return a.boolean() == b.boolean();
        case Type::Number:
            // NaN differs from itself here, while 0 and -0 are equal.
            return a.number() == b.number();
        case Type::String:
            return a.string() == b.string();
        case Type::Object:
            // Objects are equal only by identity; two objects with the same properties differ.
            return a.object() == b.object();
    }
    return false;
}

bool Interpreter::looseEquals(const Value& a, const Value& b) {
    for (int round = 0; round < 4; ++round) {
        if (a.type() == b.type()) return strictEquals(a, b);
        break;
    }
    // Null and undefined equal each other and nothing else: null == 0 stops at the next test
    // instead of being converted to a number.
    if (a.isNullish() && b.isNullish()) return true;
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isString()) return a.number() == primitiveToNumber(b, version_);
    if (a.isString() && b.isNumber()) return primitiveToNumber(a, version_) == b.number();
    // A boolean turns into 1 or 0 and the comparison starts again: true == "1" becomes 1 == "1",
    // which then compares 1 with 1.
    if (a.isBool()) return looseEquals(Value(a.boolean() ? 1.0 : 0.0), b);
    if (b.isBool()) return looseEquals(a, Value(b.boolean() ? 1.0 : 0.0));
    if ((a.isString() || a.isNumber()) && b.isObject()) return looseEquals(a, toPrimitive(b));
    if (a.isObject() && (b.isString() || b.isNumber())) return looseEquals(toPrimitive(a), b);
    return false;
}

// Answers whether the first argument is less than the second, converting the first one first; the
// order shows when both run script code.
Value Interpreter::lessThan(const Value& b, const Value& a) {
    const Value pb = toPrimitive(b, Hint::Number);
    const Value pa = toPrimitive(a, Hint::Number);
    // Two strings compare character by character, so "10" is less than "9"; if either side is not
    // a string both become numbers, and 10 is not less than 9.
    if (pb.isString() && pa.isString()) return pb.string() < pa.string();
    const double x = primitiveToNumber(pb, version_);
    const double y = primitiveToNumber(pa, version_);
    // A comparison with NaN has no answer, which is undefined rather than false.
    if (std::isnan(x) || std::isnan(y)) return Value();
    return x < y;
}

std::string Interpreter::typeOf(const Value& v) const {
    switch (v.type()) {
        case Type::Undefined:
            return "undefined";
        case Type::Null:
            return "null";
        case Type::Boolean:
            return "boolean";
        case Type::Number:
            return "number";
        case Type::String:
            return "string";
        case Type::Object:
            break;
    }
    if (dynamic_cast<ClipObject*>(v.asObject())) return "movieclip";
    if (dynamic_cast<FunctionObject*>(v.asObject())) return "function";
    return "object";
}

bool Interpreter::instanceOf(const Value& object, const Value& constructor) {
    if (!object.isObject() || !constructor.isObject()) return false;
    const Value proto = getMember(constructor, "prototype");
    const Object* p = object.object()->proto().get();
    // The walk starts at the object's prototype, not at the object, and the depth bound ends it on
    // a circular chain.
    for (int depth = 0; p && depth < 256; ++depth, p = p->proto().get()) {
        if (proto.isObject() && p == proto.object().get()) return true;
        // Interfaces recorded by ImplementsOp on the constructor of this prototype level.
        const Value ctor = p->getOwnValue("constructor");
        if (ctor.isObject()) {
            std::vector<const Object*> todo{ctor.object().get()};
            // The list grows while it is walked, which also reaches interfaces of interfaces; the
            // index stays valid when push_back reallocates, and the bound ends circular
            // declarations.
            for (size_t i = 0; i < todo.size() && i < 256; ++i)
                for (const auto& iface : todo[i]->interfaces) {
                    if (iface == constructor.object()) return true;
                    todo.push_back(iface.get());
                }
        }
    }
    return false;
}

// Does not return: the error object leaves as a ScriptThrow, unlike the ScriptAbort of a limit.
void Interpreter::throwError(const std::string& message) {
    ObjectPtr error = newObject(protos_.error);
    error->put("message", message);
    throw ScriptThrow{Value(error)};
}

void Interpreter::checkStringSize(size_t bytes) const {
    if (bytes > limits_.maxStringBytes)
        throw ScriptAbort{"script stopped: string longer than the limit"};
}

}  // namespace swf::avm
