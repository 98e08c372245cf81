// AMF 0 reading and writing. As in AMF 3, an instance of a class with an alias is written as a
// typed object under it, and a typed object under a registered alias reads back as its class.
// AMF 0 has no form for externalizable objects: those switch to AMF 3.
#include "avm2/builtins/Amf0.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "avm2/builtins/Amf3.h"
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/ByteArrayObject.h"
#include "avm2/builtins/EncodedBytes.h"
#include "avm2/builtins/JsonCodec.h"
#include "avm2/builtins/ObjectEncoding.h"
#include "avm2/builtins/VectorObject.h"
#include "avm2/builtins/XmlObject.h"

namespace swf::avm2 {
namespace {

using encoding::classNamed;
using encoding::isInstanceOf;

// The byte that leads each value. The writer emits all of these but kUnsupported, which the reader
// takes as undefined. kObjectEnd is not a value: it counts only after an empty member name.
enum Marker : uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
    kUnsupported = 0x0D,
    kXmlDocument = 0x0F,
    kTypedObject = 0x10,
    kAmf3 = 0x11,
};

// References are 16-bit: objects past this many are written out again instead.
constexpr size_t kMaxReferences = 0xFFFF;

// Writes one value and, by recursion through value(), all it contains. Arrays and plain or typed
// objects are numbered in objects_ in the order they are first met, before their contents. Reader
// numbers them in the same order, so a change to what gets numbered here, or when, needs the same
// change there.
class Writer : encoding::ByteWriter {
public:
    Writer(Machine& m, encoding::Output& out)
        : ByteWriter(m, out),
          date_(classNamed(m, u"Date")),
          dictionary_(classNamed(m, u"flash.utils.Dictionary")),
          externalizable_(classNamed(m, u"flash.utils.IExternalizable")) {}

    void value(const Value& v) {
        m_.checkTimeout();
        // Tested as each value starts, against what is already written, so a large nested
        // structure stops partway instead of after its last member.
        if (out_.size() > kMaxByteArrayLength)
            m_.throwError(ErrorType::MemoryError, 1000, "The system is out of memory.");
        switch (v.kind()) {
            case Value::Kind::Undefined:
                byte(kUndefined);
                return;
            case Value::Kind::Null:
                byte(kNull);
                return;
            case Value::Kind::Boolean:
                byte(kBoolean);
                byte(v.asBoolean() ? 1 : 0);
                return;
            // Ints have no form of their own and go out as doubles. Reading restores them, since
            // Value::number turns integral results back into ints: 5 is written as 5.0 and read as
            // the int 5.
            case Value::Kind::Int:
            case Value::Kind::Number:
                byte(kNumber);
                number(v.asNumber());
                return;
            case Value::Kind::String:
                string(v.asString());
                return;
            case Value::Kind::Object:
                object(v.asObject());
                return;
        }
    }

private:
    void text(const std::string& utf8) {
        raw(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    }

    // A string value: with a 16-bit length when it fits, a 32-bit one otherwise.
    void string(const String& s) {
        const std::string utf8 = toUtf8(s);
        // The length counts UTF-8 bytes, not UTF-16 units: 30000 characters of three bytes each
        // make 90000 bytes and need the long form.
        if (utf8.size() <= 0xFFFF) {
            byte(kString);
            bigEndian(utf8.size(), 2);
        } else {
            byte(kLongString);
            bigEndian(utf8.size(), 4);
        }
        text(utf8);
    }

    // A member name; false when it has no 16-bit length (or is empty, which ends the members).
    bool name(const String& s) {
        const std::string utf8 = toUtf8(s);
        // Tested before anything is written, so on false the caller can leave out the whole member
        // by not writing its value either.
        if (utf8.empty() || utf8.size() > 0xFFFF) return false;
        bigEndian(utf8.size(), 2);
        text(utf8);
        return true;
    }

    // The three bytes 00 00 09: an empty name, then the marker that Reader::members expects after
    // it.
    void end() {
        bigEndian(0, 2);
        byte(kObjectEnd);
    }

    // The reference to `o` when it was written before (true); otherwise remembers it.
    bool writtenBefore(Object* o) {
        if (const auto it = objects_.find(o); it != objects_.end()) {
            byte(kReference);
            bigEndian(it->second, 2);
            return true;
        }
        // The index is the table's size before the insertion, so the first object gets 0 and the
        // last 0xFFFE. Once the table is full the earlier indices stay valid, as nothing is ever
        // removed or renumbered.
        if (objects_.size() < kMaxReferences) objects_.emplace(o, objects_.size());
        return false;
    }

    // The order of the tests matters: the special kinds are picked out first, and what is left is
    // written as an array or by its members. Only those last two kinds enter the reference table,
    // so a Date or an XML value met twice is written out twice.
    void object(Object* o) {
        const Value v = Value::object(o);
        if (isFunction(v)) {
            byte(kUndefined);
            return;
        }
        // Held until the function returns, so it counts each level of nesting as value() and
        // object() call each other.
        Machine::DepthGuard depth(m_);
        const String* alias = o->cls() ? m_.classAliases.aliasOf(o->cls()) : nullptr;
        XmlObject* xml = asXml(v);
        XmlListObject* list = xml ? nullptr : asXmlList(v);
        if (xml || list) {
            const std::string utf8 =
                toUtf8(xml ? xmlLibrary(m_).toXmlString(xml) : xmlLibrary(m_).toXmlString(list));
            byte(kXmlDocument);
            bigEndian(utf8.size(), 4);
            text(utf8);
        } else if (isInstanceOf(o, date_)) {
            byte(kDate);
            number(m_.toNumber(m_.getPublic(v, "time")));
            bigEndian(0, 2);  // the time zone, which readers ignore
        } else if (asByteArray(v) || dynamic_cast<VectorObject*>(o) ||
                   isInstanceOf(o, dictionary_) || (alias && isExternalizable(o))) {
            byte(kAmf3);
            writeAmf3(m_, v, output_);
        } else if (ArrayObject* a = asArray(o)) {
            // The array is remembered before its elements are written, which is what ends a cycle.
            // An array whose only element is itself becomes 0A 00 00 00 01, then 07 00 00: a
            // reference to object 0.
            if (!writtenBefore(o)) array(*a);
        } else if (!writtenBefore(o)) {
            if (alias) {
                const std::string utf8 = toUtf8(*alias);
                // An overlong member name is skipped, but an alias is the object's type and cannot
                // be left out, so this throws.
                if (utf8.size() > 0xFFFF)
                    m_.throwError(ErrorType::RangeError, 2006,
                                  "The supplied index is out of bounds.");
                byte(kTypedObject);
                bigEndian(utf8.size(), 2);
                text(utf8);
            } else {
                byte(kObject);
            }
            // The class's public variables come first, then the object's enumerable members. All
            // are gathered before the first is written.
            const Value self = Value::object(o);
            std::vector<std::pair<String, Value>> members;
            for (Atom variable : encoding::publicVariables(o->cls()))
                members.emplace_back(m_.names().text(variable),
                                     encoding::variableValue(m_, self, variable));
            std::ranges::move(encoding::enumerableMembers(m_, *o, 0), std::back_inserter(members));
            membersAndEnd(members);
        }
    }

    // False when the interface's class was not found. `o` must have a class; the caller makes sure
    // by testing for an alias first, which only an object with a class can have.
    bool isExternalizable(const Object* o) const {
        return externalizable_ && o->cls()->implements(externalizable_);
    }

    void membersAndEnd(const std::vector<std::pair<String, Value>>& members) {
        for (const auto& [key, member] : members)
            if (name(key)) value(member);
        end();
    }

    // A plain list as a strict array; one with named members as an ECMA array, its elements
    // named by their index.
    void array(ArrayObject& a) {
        // A copy, so that the count written ahead matches the elements that follow even if writing
        // one of them changes the array.
        const std::vector<Value> items = a.items;
        const auto named = encoding::enumerableMembers(m_, a, static_cast<uint32_t>(items.size()));
        if (named.empty()) {
            byte(kStrictArray);
            bigEndian(items.size(), 4);
            for (const Value& item : items) value(item);
            return;
        }
        byte(kEcmaArray);
        // Counts the indexed elements only. The array [7, 8] with a member x is written with count
        // 2, then the members "0", "1" and "x", then the end marker.
        bigEndian(items.size(), 4);
        std::vector<std::pair<String, Value>> members;
        for (size_t i = 0; i < items.size(); ++i)
            members.emplace_back(fromUtf8(std::to_string(i)), items[i]);
        members.insert(members.end(), named.begin(), named.end());
        membersAndEnd(members);
    }

    ClassObject* date_;
    ClassObject* dictionary_;
    ClassObject* externalizable_;
    std::unordered_map<Object*, size_t> objects_;
};

// Reads one value and what it contains, advancing through the source. objects_ must grow just as
// the writer's table did: an object is added before its members are read, while dates, XML and AMF
// 3 values are not added.
class Reader : public encoding::ByteReader {
public:
    Reader(Machine& m, ByteArrayObject& source, size_t position)
        : ByteReader(m, source, position) {}

    Value value() {
        m_.checkTimeout();
        const uint8_t marker = byte();
        switch (marker) {
            case kNumber:
                return Value::number(number());
            case kBoolean:
                return Value::boolean(byte() != 0);
            case kString:
                return Value::string(text(bigEndian(2)));
            case kLongString:
                return Value::string(text(bigEndian(4)));
            case kNull:
                return Value::null();
            case kUndefined:
            case kUnsupported:
                return Value();
            case kReference: {
                const uint32_t index = bigEndian(2);
                // Only objects already begun can be named. One still being filled is among them,
                // which is how an object comes to contain itself.
                if (index >= objects_.size()) outOfBounds();
                return objects_[index];
            }
            case kAmf3:
                return readAmf3(m_, source_, at_);
            default:
                break;
        }
        // Only markers outside the first switch get here, among them those of objects and arrays,
        // whose contents call value() again. The guard thus counts nesting, and simple values do
        // without it.
        Machine::DepthGuard depth(m_);
        switch (marker) {
            case kObject:
                return object();
            case kTypedObject: {
                ClassObject* cls = m_.classAliases.classOf(text(bigEndian(2)));
                // An alias with no registered class is no error: the members are read into a plain
                // object, which still takes its place in the reference table.
                if (!cls) return object();
                // Made as a script's `new` would, without arguments.
                const Value result = remember(m_.construct(Value::object(cls), {}));
                members(result);
                return result;
            }
            case kEcmaArray: {
                bigEndian(4);  // a count that the members' end marker makes redundant
                const Value result = remember(Value::object(m_.newArray()));
                members(result);
                return result;
            }
            case kStrictArray:
                return strictArray();
            case kDate: {
                const Value args[] = {Value::number(number())};
                bigEndian(2);  // the time zone: the time is UTC already
                return m_.construct(Value::object(library(u"Date")), args);
            }
            case kXmlDocument: {
                const String markup = text(bigEndian(4));
                return Value::object(xmlLibrary(m_).toXml(m_, Value::string(markup)));
            }
            // An object-end marker found where a value should start lands here too, as do marker
            // bytes the enum does not list.
            default:
                outOfBounds();
        }
    }

private:
    // Call this before reading the object's contents: nested objects would otherwise take its
    // index, and later references would point at the wrong ones.
    Value remember(Value v) {
        objects_.push_back(v);
        return v;
    }

    // Named members up to the end marker (an empty name, then the object-end marker).
    void members(const Value& target) {
        for (;;) {
            const String key = text(bigEndian(2));
            if (key.empty()) {
                if (byte() != kObjectEnd) outOfBounds();
                return;
            }
            // The value follows its name directly: 00 01 78 05 sets x to null. It is read in full,
            // nested objects included, before the property is set.
            const Value member = value();
            m_.setProperty(target, keyName(m_, key), member);
        }
    }

    Value object() {
        const Value result = remember(Value::object(m_.newObject()));
        members(result);
        return result;
    }

    Value strictArray() {
        const uint64_t count = bigEndian(4);
        expectElements(count, 1, sizeof(Value));  // every element takes a byte at least
        ArrayObject* a = m_.newArray();
        const Value result = remember(Value::object(a));
        // The count was read from four bytes, so a 32-bit index can reach it and the loop ends.
        for (uint32_t i = 0; i < count; ++i) {
            const Value item = value();
            a->setIndex(m_, i, item);
        }
        return result;
    }

    std::vector<Value> objects_;
};

}  // namespace

// Each call has its own Writer, so reference numbers start again at 0 and never point into a value
// written by an earlier call.
void writeAmf0(Machine& m, const Value& value, encoding::Output& out) {
    Writer(m, out).value(value);
}

Value readAmf0(Machine& m, ByteArrayObject& from, size_t& position) {
    Reader reader(m, from, position);
    Value v = reader.value();
    // Moved only once the whole value has been read; if reading throws, the caller's position
    // stays where it was.
    position = reader.position();
    return v;
}

}  // namespace swf::avm2
