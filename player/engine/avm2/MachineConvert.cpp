// The conversions and operators of the language: ToNumber, ToString, ToPrimitive, coercion to
// declared types, `is`, `typeof`, equality, comparison and `+`.
#include <cmath>

#include "avm2/Machine.h"
#include "avm2/NumberFormat.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

// Converts values between kinds and builds the language's operators on top of those conversions.
// An object is first reduced by toPrimitive, which calls its own valueOf or toString, so toNumber,
// toString, equals, lessThan and add can run script and can throw. The second pass in toNumber and
// toString ends at once, because toPrimitive never returns an object. toBoolean and strictEquals
// stay outside that path and run no script. coerceOther uses the conversions for built-in types
// and isType for other classes.
double Machine::toNumber(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Undefined:
            return std::nan("");
        case Value::Kind::Null:
            return 0;
        case Value::Kind::Boolean:
            return v.asBoolean() ? 1 : 0;
        case Value::Kind::Int:
        case Value::Kind::Number:
            return v.asNumber();
        case Value::Kind::String:
            return stringToNumber(v.asString());
        case Value::Kind::Object:
            return toNumber(toPrimitive(v, false));
    }
    return std::nan("");
}

StringRef Machine::toString(const Value& v) {
    static const auto undefinedText = StringRef::make(u"undefined");
    static const auto nullText = StringRef::make(u"null");
    static const auto trueText = StringRef::make(u"true");
    static const auto falseText = StringRef::make(u"false");
    switch (v.kind()) {
        case Value::Kind::Undefined:
            return undefinedText;
        case Value::Kind::Null:
            return nullText;
        case Value::Kind::Boolean:
            return v.asBoolean() ? trueText : falseText;
        case Value::Kind::Int: {
            const std::string digits = std::to_string(v.asInt());
            // The digits and the minus sign are ASCII, so widening each char to a UTF-16 unit
            // keeps the text exact.
            return StringRef::make(String(digits.begin(), digits.end()));
        }
        case Value::Kind::Number:
            return StringRef::make(numberToString(v.asNumber()));
        case Value::Kind::String:
            return v.stringRef();
        case Value::Kind::Object:
            return toString(toPrimitive(v, true));
    }
    return undefinedText;
}

// An object is true without its valueOf being asked; undefined and null reach the default and are
// false.
bool Machine::toBoolean(const Value& v) const {
    switch (v.kind()) {
        case Value::Kind::Boolean:
            return v.asBoolean();
        case Value::Kind::Int:
            return v.asInt() != 0;
        case Value::Kind::Number:
            // NaN compares unequal to 0, so it needs its own test to count as false.
            return !(v.asNumber() == 0 || std::isnan(v.asNumber()));
        case Value::Kind::String:
            return !v.asString().empty();
        case Value::Kind::Object:
            return true;
        default:
            return false;
    }
}

int32_t Machine::toInt32(const Value& v) {
    // The qualified call picks the function on doubles; the bare name would find this member
    // again.
    return v.isInt() ? v.asInt() : swf::avm2::toInt32(toNumber(v));
}

uint32_t Machine::toUint32(const Value& v) {
    // The cast keeps the 32 bits, so the Int -1 becomes 4294967295.
    return v.isInt() ? static_cast<uint32_t>(v.asInt()) : swf::avm2::toUint32(toNumber(v));
}

// Tries the two methods in the preferred order, with v as the receiver, and returns the first
// result that is not an object. A method that is absent, is not a function or returns an object is
// passed over; when both are, error 1050 is thrown. Undefined and null count as primitive results.
Value Machine::toPrimitive(const Value& v, bool preferString) {
    if (!v.isObject()) return v;
    const char* order[] = {preferString ? "toString" : "valueOf",
                           preferString ? "valueOf" : "toString"};
    for (const char* method : order) {
        const Name name = Name::publicName(names_.atom(method));
        if (!hasProperty(v, name)) continue;
        const Value f = getProperty(v, name);
        if (!f.isObject() || !dynamic_cast<FunctionObject*>(f.asObject())) continue;
        const Value result = call(f, v, {});
        if (!result.isObject()) return result;
    }
    throwError(ErrorType::TypeError, 1050,
               "Cannot convert " + toUtf8(className(v)) + " to primitive.");
}

// Needs a non-null type, unlike isType. Built-in types convert the value; other classes only check
// it and throw error 1034 on a mismatch.
Value Machine::coerceOther(const Value& v, ClassObject* type) {
    switch (type->builtin) {
        case BuiltinType::Int:
            return Value::integer(toInt32(v));
        case BuiltinType::UInt:
            // Kept as a Number, since results such as 4294967295 do not fit a signed 32-bit Int.
            return Value::number(toUint32(v));
        case BuiltinType::Number:
            return v.isNumber() ? v : Value::number(toNumber(v));
        case BuiltinType::Boolean:
            return Value::boolean(toBoolean(v));
        case BuiltinType::String:
            // Undefined and null both become null here; toString would turn them into the texts
            // "undefined" and "null".
            return v.isNullish() ? Value::null() : v.isString() ? v : Value::string(toString(v));
        case BuiltinType::Object:
            return v.isUndefined() ? Value::null() : v;
        case BuiltinType::Void:
            return Value();
        default:
            break;
    }
    // Must come before the isType test, which rejects null although any class-typed place may hold
    // it.
    if (v.isNullish()) return Value::null();
    if (isType(v, type)) return v;
    throwError(ErrorType::TypeError, 1034,
               "Type Coercion failed: cannot convert " + toUtf8(className(v)) + " to " +
                   toUtf8(type->qualifiedName) + ".");
}

// A null type stands for an untyped place and accepts everything. Undefined and null are instances
// of no type.
bool Machine::isType(const Value& v, ClassObject* type) {
    if (!type) return true;
    if (v.isNullish()) return false;
    switch (type->builtin) {
        case BuiltinType::Object:
            return true;
        case BuiltinType::Number:
            return v.isNumber();
        case BuiltinType::Int: {
            if (!v.isNumber()) return false;
            const double d = v.asNumber();
            // Judged by value, not by kind: 3.0 passes, 1.5 fails, and 2147483648 fails here but
            // passes as uint. NaN fails because it never equals itself, and the infinities fail
            // the range test.
            return d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0;
        }
        case BuiltinType::UInt: {
            if (!v.isNumber()) return false;
            const double d = v.asNumber();
            return d == std::trunc(d) && d >= 0 && d <= 4294967295.0;
        }
        case BuiltinType::String:
            return v.isString();
        case BuiltinType::Boolean:
            return v.isBoolean();
        default:
            break;
    }
    ClassObject* cls = classOf(v);
    if (!cls) return false;
    return type->isInterface ? cls->implements(type) : cls->isSubclassOf(type);
}

String Machine::typeOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Undefined:
            return u"undefined";
        case Value::Kind::Null:
            return u"object";
        case Value::Kind::Boolean:
            return u"boolean";
        case Value::Kind::Int:
        case Value::Kind::Number:
            return u"number";
        case Value::Kind::String:
            return u"string";
        case Value::Kind::Object:
            // Functions are objects too, so this test has to precede the general answer.
            if (dynamic_cast<FunctionObject*>(v.asObject())) return u"function";
            if (v.asObject()->cls() && v.asObject()->cls()->qualifiedName.starts_with(u"XML"))
                return u"xml";
            return u"object";
    }
    return u"undefined";
}

bool Machine::strictEquals(const Value& a, const Value& b) const {
    // Comes before the kind test so that an Int 1 equals a Number 1.0. NaN is unequal to itself.
    if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Undefined:
        case Value::Kind::Null:
            return true;
        case Value::Kind::Boolean:
            return a.asBoolean() == b.asBoolean();
        case Value::Kind::String:
            // Comparing addresses first avoids walking the text when both values share one string.
            return &a.asString() == &b.asString() || a.asString() == b.asString();
        case Value::Kind::Object: {
            if (a.asObject() == b.asObject()) return true;
            // Two closures of one method on one object are the same function.
            auto* fa = dynamic_cast<FunctionObject*>(a.asObject());
            auto* fb = dynamic_cast<FunctionObject*>(b.asObject());
            return fa && fb && fa->boundThis() && fb->boundThis() && fa->method() == fb->method() &&
                   strictEquals(*fa->boundThis(), *fb->boundThis());
        }
        default:
            return false;
    }
}

// Each recursive call has replaced a boolean or an object by a simpler value, so the recursion
// ends. For true == "1", true becomes 1, then "1" becomes 1, and the result is true.
bool Machine::equals(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
    if (a.kind() == b.kind()) {
        if (a.isObject()) {
            auto* na = a.asObject();
            auto* nb = b.asObject();
            // Two distinct namespace objects are equal when their texts are, so they cannot be
            // left to strictEquals, which compares identity.
            if (na != nb && na->cls() == builtins_.namespaceClass &&
                nb->cls() == builtins_.namespaceClass)
                return *toString(a) == *toString(b);
        }
        return strictEquals(a, b);
    }
    if (a.isNullish() && b.isNullish()) return true;
    // Stops null == false here, before the boolean step turns false into 0.
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isString()) return a.asNumber() == toNumber(b);
    if (a.isString() && b.isNumber()) return toNumber(a) == b.asNumber();
    if (a.isBoolean()) return equals(Value::number(toNumber(a)), b);
    if (b.isBoolean()) return equals(a, Value::number(toNumber(b)));
    if ((a.isNumber() || a.isString()) && b.isObject()) return equals(a, toPrimitive(b, false));
    if (a.isObject() && (b.isNumber() || b.isString())) return equals(toPrimitive(a, false), b);
    return false;
}

// Returns no value when either side is NaN, so a caller can tell "unordered" from "not less". Two
// strings compare by code units, so "10" < "9" is true, while "10" < 9 compares numbers and is
// false.
std::optional<bool> Machine::lessThan(const Value& a, const Value& b) {
    if (a.isInt() && b.isInt()) return a.asInt() < b.asInt();
    const Value pa = toPrimitive(a, false);
    const Value pb = toPrimitive(b, false);
    if (pa.isString() && pb.isString()) return pa.asString() < pb.asString();
    const double x = toNumber(pa);
    const double y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y)) return std::nullopt;
    return x < y;
}

Value Machine::add(const Value& a, const Value& b) {
    // Adding in double avoids signed overflow: 2147483647 + 1 gives 2147483648.
    if (a.isInt() && b.isInt()) return Value::number(static_cast<double>(a.asInt()) + b.asInt());
    if (a.isNumber() && b.isNumber()) return Value::number(a.asNumber() + b.asNumber());
    const Value pa = toPrimitive(a, false);
    const Value pb = toPrimitive(b, false);
    // One string operand is enough to join texts: "1" + 2 is "12", while null + 1 is 1.
    if (pa.isString() || pb.isString()) {
        const StringRef left = toString(pa), right = toString(pb);
        // The length is checked before memory for the joined text is reserved.
        checkStringLength(left->size() + right->size());
        String s;
        s.reserve(left->size() + right->size());
        s.append(*left).append(*right);
        return Value::string(std::move(s));
    }
    return Value::number(toNumber(pa) + toNumber(pb));
}

// Gives the name used in the conversion errors. A class object itself gets a trailing $, which
// tells the class from its instances.
String Machine::className(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Undefined:
            return u"undefined";
        case Value::Kind::Null:
            return u"null";
        default:
            break;
    }
    if (v.isObject()) {
        if (auto* c = dynamic_cast<ClassObject*>(v.asObject())) return c->qualifiedName + u"$";
    }
    ClassObject* cls = classOf(v);
    // A whole number in int range is named int even when stored as a Number.
    if (v.isNumber() && isType(v, builtins_.intClass)) return u"int";
    return cls ? cls->qualifiedName : u"Object";
}

Value Machine::namespaceValue(NamespaceId ns) {
    return makeNamespace(*this, ns);
}

}  // namespace swf::avm2
