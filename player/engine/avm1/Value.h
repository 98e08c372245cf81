#pragma once
// The AVM1 value model: undefined, null, boolean, number, string and object references.
// Functions, arrays and movie clip references are objects (see Object.h). Conversions that need
// to call script code (valueOf / toString of objects) live in the interpreter; the ones here work
// on primitives only and take the file version where the rules differ by version.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace swf::avm {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

struct Undefined {
    bool operator==(const Undefined&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};

enum class Type { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() = default;
    Value(Null) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(ObjectPtr o);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBool() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }
    bool isPrimitive() const { return !isObject(); }

    bool boolean() const { return std::get<bool>(v_); }
    double number() const { return std::get<double>(v_); }
    const std::string& string() const { return std::get<std::string>(v_); }
    const ObjectPtr& object() const { return std::get<ObjectPtr>(v_); }
    // The object, or null when this is not an object.
    Object* asObject() const { return isObject() ? object().get() : nullptr; }

private:
    std::variant<Undefined, Null, bool, double, std::string, ObjectPtr> v_;
};

// Number to text as ToString does: ECMA-262 layout with 15 significant digits.
std::string numberToString(double n);
// Text to number by the v5+ rules: optional sign, decimal with exponent, 0x hex, leading-0 octal;
// anything else is NaN. The empty string is NaN.
double stringToNumber(std::string_view s, int version);
// Primitive conversions; objects must be converted to primitives by the caller first.
double primitiveToNumber(const Value& v, int version);
std::string primitiveToString(const Value& v, int version);
bool toBoolean(const Value& v, int version);

// ECMA ToInt32 / ToUint32 on a number.
int32_t toInt32(double n);
uint32_t toUint32(double n);
// Truncation toward zero; NaN gives 0, infinities stay.
double toInteger(double n);

}  // namespace swf::avm
