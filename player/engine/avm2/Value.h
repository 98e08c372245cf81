#pragma once
// A value of the script language: undefined, null, Boolean, a number (kept as an int when it is
// one, so integer code stays integer), a String (UTF-16, shared and immutable) or an object.
// Namespaces, functions, classes and arrays are objects. Objects are owned by the Heap; a Value
// only points at one.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace swf::avm2 {

class Object;

using String = std::u16string;

// A shared, immutable string: its count and its text in one allocation; copies share the text.
// Values hold the same allocation without the handle around it, which keeps a Value at 16 bytes.
class StringRef {
public:
    StringRef() = default;
    StringRef(const StringRef& other) noexcept : box_(other.box_) { retain(box_); }
    StringRef(StringRef&& other) noexcept : box_(other.box_) { other.box_ = nullptr; }
    StringRef& operator=(StringRef other) noexcept {
        std::swap(box_, other.box_);
        return *this;
    }
    ~StringRef() { release(box_); }

    static StringRef make(String text) { return StringRef(new Box{{1}, std::move(text)}); }

    const String& operator*() const { return box_->text; }
    const String* operator->() const { return &box_->text; }
    explicit operator bool() const { return box_ != nullptr; }
    // The same allocation (not merely equal text).
    friend bool operator==(const StringRef& a, const StringRef& b) { return a.box_ == b.box_; }

private:
    friend class Value;
    struct Box {
        std::atomic<uint32_t> refs;
        String text;  // changed only by Value::appendInPlace, while one value holds the box
    };
    explicit StringRef(Box* box) : box_(box) {}
    static void retain(Box* box) {
        if (box) box->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(Box* box) {
        if (box && box->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box;
    }

    Box* box_ = nullptr;
};

class Value {
public:
    enum class Kind : uint8_t { Undefined, Null, Boolean, Int, Number, String, Object };

    Value() = default;
    Value(const Value& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
        if (kind_ == Kind::String) StringRef::retain(string_);
    }
    Value(Value&& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
        other.kind_ = Kind::Undefined;
    }
    Value& operator=(const Value& other) noexcept {
        if (other.kind_ == Kind::String) StringRef::retain(other.string_);
        dropString();
        kind_ = other.kind_;
        bits_ = other.bits_;
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            dropString();
            kind_ = other.kind_;
            bits_ = other.bits_;
            other.kind_ = Kind::Undefined;
        }
        return *this;
    }
    ~Value() { dropString(); }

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
        if (!s.box_) return Value();
        Value v(Kind::String);
        v.string_ = s.box_;
        s.box_ = nullptr;
        return v;
    }
    static Value string(String s) { return string(StringRef::make(std::move(s))); }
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
    const String& asString() const { return string_->text; }
    StringRef stringRef() const {
        StringRef::retain(string_);
        return StringRef(string_);
    }
    Object* asObject() const { return object_; }
    // Whether both are strings of the same allocation.
    bool sameStringAs(const Value& other) const {
        return kind_ == Kind::String && other.kind_ == Kind::String && string_ == other.string_;
    }
    // Appends `tail` to this string where it lies, when this value is the only holder of it;
    // false (and nothing changed) otherwise.
    bool appendInPlace(const String& tail) {
        if (kind_ != Kind::String || string_->refs.load(std::memory_order_acquire) != 1)
            return false;
        string_->text.append(tail);
        return true;
    }

private:
    explicit Value(Kind k) : kind_(k) {}
    void dropString() {
        if (kind_ == Kind::String) StringRef::release(string_);
    }

    Kind kind_ = Kind::Undefined;
    union {
        uint64_t bits_ = 0;
        bool boolean_;
        int32_t int_;
        double number_;
        Object* object_;
        StringRef::Box* string_;
    };
};
static_assert(sizeof(Value) == 16, "operand stacks, registers and slots are arrays of values");

// UTF-8 (invalid bytes become U+FFFD) to UTF-16 and back (lone surrogates become U+FFFD).
String fromUtf8(std::string_view utf8);
std::string toUtf8(const String& s);

}  // namespace swf::avm2
