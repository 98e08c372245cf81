#pragma once
// A value of the script language: undefined, null, Boolean, a number (kept as an int when it is
// one, so integer code stays integer), a String (UTF-16, shared and immutable) or an object.
// Namespaces, functions, classes and arrays are objects. Objects are owned by the Heap; a Value
// only points at one.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace swf::avm2 {

class Object;

using String = std::u16string;
using StringRef = std::shared_ptr<const String>;

class Value {
public:
    enum class Kind : uint8_t { Undefined, Null, Boolean, Int, Number, String, Object };

    Value() = default;
    static Value null() { return Value(Kind::Null); }
    // Booleans and ints are written as all eight bytes of the payload: a copy of the value reads
    // it whole, and a narrower write just before a wider read of the same place stalls the CPU.
    static Value boolean(bool b) {
        Value v(Kind::Boolean);
        v.bits_ = b;
        return v;
    }
    static Value integer(int32_t i) {
        Value v(Kind::Int);
        v.bits_ = static_cast<uint32_t>(i);
        return v;
    }
    // A number; integral values in the int range are kept as ints. Inline: every arithmetic
    // result passes here.
    [[gnu::always_inline]] static Value number(double d) {
        if (d >= -2147483648.0 && d <= 2147483647.0) {
            const auto i = static_cast<int32_t>(d);
            // -0 stays a Number: it prints as "0" but 1/-0 is -Infinity.
            if (i == d && !(i == 0 && std::signbit(d))) return integer(i);
        }
        Value v(Kind::Number);
        v.number_ = d;
        return v;
    }
    static Value string(StringRef s) {
        Value v(Kind::String);
        v.string_ = std::move(s);
        return v;
    }
    static Value string(String s) { return string(std::make_shared<const String>(std::move(s))); }
    static Value string(std::string_view utf8);
    static Value object(Object* o) {
        if (!o) return null();
        Value v(Kind::Object);
        v.object_ = o;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isUndefined() const { return kind_ == Kind::Undefined; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNullish() const { return kind_ == Kind::Undefined || kind_ == Kind::Null; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBoolean() const { return boolean_; }
    int32_t asInt() const { return int_; }
    double asNumber() const { return kind_ == Kind::Int ? int_ : number_; }
    const String& asString() const { return *string_; }
    const StringRef& stringRef() const { return string_; }
    Object* asObject() const { return object_; }

private:
    explicit Value(Kind k) : kind_(k) {}

    Kind kind_ = Kind::Undefined;
    union {
        uint64_t bits_ = 0;
        bool boolean_;
        int32_t int_;
        double number_;
        Object* object_;
    };
    StringRef string_;
};

// UTF-8 (invalid bytes become U+FFFD) to UTF-16 and back (lone surrogates become U+FFFD).
String fromUtf8(std::string_view utf8);
std::string toUtf8(const String& s);

}  // namespace swf::avm2
