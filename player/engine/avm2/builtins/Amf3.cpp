// AMF 3 reading and writing. A class instance is written under its class's alias, or the empty
// name when it has none; what is read under a registered alias becomes an instance of its class,
// under any other name a plain Object.
#include "avm2/builtins/Amf3.h"

#include <bit>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>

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

enum TypeMarker : uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDocument = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

// The integer marker holds 29 bits, signed; other integers are written as doubles.
constexpr int32_t kMinInteger = -(1 << 28);
constexpr int32_t kMaxInteger = (1 << 28) - 1;
constexpr uint32_t kU29Mask = (1u << 29) - 1;
// Lengths, counts and reference indices share their U29 with a flag bit.
constexpr size_t kMaxCount = (size_t{1} << 28) - 1;
// The header of an inline object with inline traits that are externalizable: no member names
// follow the class name, the class's readExternal knows its own data.
constexpr uint32_t kExternalizableTraits = 7;

using encoding::classNamed;
using encoding::isInstanceOf;

// Points `slot` at `value` for a scope, then back at what it held.
template <typename T>
class ScopedPointer {
public:
    ScopedPointer(T*& slot, T* value) : slot_(slot), old_(std::exchange(slot, value)) {}
    ~ScopedPointer() { slot_ = old_; }
    ScopedPointer(const ScopedPointer&) = delete;
    ScopedPointer& operator=(const ScopedPointer&) = delete;

private:
    T*& slot_;
    T* old_;
};

}  // namespace

class Amf3Writer : encoding::ByteWriter {
public:
    Amf3Writer(Machine& m, encoding::Output& out)
        : ByteWriter(m, out),
          date_(classNamed(m, u"Date")),
          dictionary_(classNamed(m, u"flash.utils.Dictionary")),
          externalizable_(classNamed(m, u"flash.utils.IExternalizable")) {}

    // A writeObject call from the writeExternal this writer runs: the bytes go where the script
    // is writing now.
    void withinExternal(const Value& v) {
        value(v);
        output_.flush(m_);
    }

    void value(const Value& v) {
        m_.checkTimeout();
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
                byte(v.asBoolean() ? kTrue : kFalse);
                return;
            case Value::Kind::Int:
                if (v.asInt() >= kMinInteger && v.asInt() <= kMaxInteger) {
                    byte(kInteger);
                    u29(static_cast<uint32_t>(v.asInt()) & kU29Mask);
                    return;
                }
                [[fallthrough]];
            case Value::Kind::Number:
                byte(kDouble);
                number(v.asNumber());
                return;
            case Value::Kind::String:
                byte(kString);
                string(v.asString());
                return;
            case Value::Kind::Object:
                object(v.asObject());
                return;
        }
    }

private:
    void u29(uint32_t v) {
        if (v < 0x80) {
            byte(static_cast<uint8_t>(v));
        } else if (v < 0x4000) {
            byte(static_cast<uint8_t>(v >> 7 | 0x80));
            byte(v & 0x7F);
        } else if (v < 0x200000) {
            byte(static_cast<uint8_t>(v >> 14 | 0x80));
            byte(static_cast<uint8_t>((v >> 7 & 0x7F) | 0x80));
            byte(v & 0x7F);
        } else {
            byte(static_cast<uint8_t>(v >> 22 | 0x80));
            byte(static_cast<uint8_t>((v >> 15 & 0x7F) | 0x80));
            byte(static_cast<uint8_t>((v >> 8 & 0x7F) | 0x80));
            byte(v & 0xFF);
        }
    }

    // A length or count, flagged as an inline value rather than a reference.
    void count(size_t n) {
        if (n > kMaxCount)
            m_.throwError(ErrorType::RangeError, 2006, "The supplied index is out of bounds.");
        u29(static_cast<uint32_t>(n) << 1 | 1);
    }

    void reference(size_t index) { u29(static_cast<uint32_t>(index) << 1); }

    void word(uint32_t w) { bigEndian(w, 4); }

    void bytes(const uint8_t* data, size_t n) {
        count(n);
        raw(data, n);
    }

    void utf8(const String& s) {
        const std::string text = toUtf8(s);
        bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    // A string without its marker; the empty string is never a reference, so it is not kept.
    void string(const String& s) {
        if (s.empty()) {
            byte(1);
            return;
        }
        if (const auto it = strings_.find(s); it != strings_.end()) {
            reference(it->second);
            return;
        }
        if (strings_.size() < kMaxCount) strings_.emplace(s, strings_.size());
        utf8(s);
    }

    // The reference to `o` when it was written before (true); otherwise remembers it.
    bool writtenBefore(Object* o) {
        if (const auto it = objects_.find(o); it != objects_.end()) {
            reference(it->second);
            return true;
        }
        if (objects_.size() < kMaxCount) objects_.emplace(o, objects_.size());
        return false;
    }

    void object(Object* o) {
        const Value v = Value::object(o);
        // Functions have no form of their own; as a member they are left out (see members).
        if (isFunction(v)) {
            byte(kUndefined);
            return;
        }
        Machine::DepthGuard depth(m_);
        XmlObject* xml = asXml(v);
        XmlListObject* list = xml ? nullptr : asXmlList(v);
        if (xml || list) {
            byte(kXml);
            if (writtenBefore(o)) return;
            utf8(xml ? xmlLibrary(m_).toXmlString(xml) : xmlLibrary(m_).toXmlString(list));
        } else if (isInstanceOf(o, date_)) {
            byte(kDate);
            if (writtenBefore(o)) return;
            byte(1);
            number(m_.toNumber(m_.getPublic(v, "time")));
        } else if (ArrayObject* a = asArray(o)) {
            byte(kArray);
            if (writtenBefore(o)) return;
            array(*a);
        } else if (ByteArrayObject* b = asByteArray(v)) {
            byte(kByteArray);
            if (writtenBefore(o)) return;
            const std::vector<uint8_t> copy = b->bytes;
            bytes(copy.data(), copy.size());
        } else if (auto* vector = dynamic_cast<VectorObject*>(o)) {
            this->vector(*vector);
        } else if (isInstanceOf(o, dictionary_)) {
            byte(kDictionary);
            if (writtenBefore(o)) return;
            dictionary(*o);
        } else {
            byte(kObject);
            if (writtenBefore(o)) return;
            typedObject(*o);
        }
    }

    // Every element is dense, holes as undefined: that keeps the length, which an associative
    // index could not.
    void array(ArrayObject& a) {
        const std::vector<Value> items = a.items;
        count(items.size());
        members(a, static_cast<uint32_t>(items.size()));
        for (const Value& item : items) value(item);
    }

    // The enumerable members after cursor `from`, ended by the empty name. Functions and the
    // empty name (which would end the list early) are left out.
    void members(Object& o, uint32_t from) {
        for (const auto& [name, member] : encoding::enumerableMembers(m_, o, from)) {
            if (name.empty()) continue;
            string(name);
            value(member);
        }
        byte(1);
    }

    void vector(VectorObject& v) {
        const ClassObject* element = v.cls() ? v.cls()->vectorElement : nullptr;
        const auto& builtins = m_.builtins();
        const TypeMarker marker = element == builtins.intClass      ? kVectorInt
                                  : element == builtins.uintClass   ? kVectorUint
                                  : element == builtins.numberClass ? kVectorDouble
                                                                    : kVectorObject;
        byte(marker);
        if (writtenBefore(&v)) return;
        const std::vector<Value> items = v.items;
        count(items.size());
        byte(v.fixed ? 1 : 0);
        // The element type's name stays empty: vectors of objects read back as Vector.<Object>
        // whatever it is.
        if (marker == kVectorObject) string(String());
        for (const Value& item : items) {
            switch (marker) {
                case kVectorInt:
                    word(static_cast<uint32_t>(m_.toInt32(item)));
                    break;
                case kVectorUint:
                    word(m_.toUint32(item));
                    break;
                case kVectorDouble:
                    number(m_.toNumber(item));
                    break;
                default:
                    value(item);
            }
        }
    }

    void dictionary(Object& d) {
        std::vector<std::pair<Value, Value>> entries;
        for (uint32_t c = d.nextEnumerable(0); c; c = d.nextEnumerable(c)) {
            m_.checkTimeout();
            entries.emplace_back(d.enumerableName(m_, c), d.enumerableValue(c));
        }
        count(entries.size());
        byte(0);  // weak keys are held like strong ones here, so none is written as weak
        for (const auto& [key, entry] : entries) {
            value(key);
            value(entry);
        }
    }

    struct WrittenTraits {
        size_t index = 0;
        bool externalizable = false;
        bool dynamic = false;
        std::vector<Atom> sealed;
    };

    // The traits of `o`'s class (a reference after the first object of it), then its sealed
    // members and, for a dynamic object, its dynamic ones; or what its writeExternal writes.
    void typedObject(Object& o) {
        ClassObject* cls = o.cls();
        const WrittenTraits* traits = nullptr;
        if (const auto it = traits_.find(cls); it != traits_.end()) {
            traits = &it->second;
            u29(static_cast<uint32_t>(traits->index) << 2 | 1);
        } else {
            const String* alias = m_.classAliases.aliasOf(cls);
            WrittenTraits fresh;
            fresh.index = traits_.size();
            // Without an alias the reader could not name the class to read the rest.
            fresh.externalizable = alias && externalizable_ && cls->implements(externalizable_);
            if (fresh.externalizable) {
                u29(kExternalizableTraits);
                string(*alias);
            } else {
                fresh.dynamic = o.isDynamic();
                fresh.sealed = encoding::publicVariables(cls);
                if (fresh.sealed.size() > (kU29Mask >> 4))
                    m_.throwError(ErrorType::RangeError, 2006,
                                  "The supplied index is out of bounds.");
                u29(static_cast<uint32_t>(fresh.sealed.size()) << 4 | (fresh.dynamic ? 8u : 0u) |
                    3);
                string(alias ? *alias : String());
                for (Atom name : fresh.sealed) string(m_.names().text(name));
            }
            traits = &traits_.emplace(cls, std::move(fresh)).first->second;
        }
        const Value self = Value::object(&o);
        if (traits->externalizable) {
            writeExternal(self);
            return;
        }
        for (Atom name : traits->sealed) value(encoding::variableValue(m_, self, name));
        if (traits->dynamic) members(o, 0);
    }

    // The script writes into the byte array itself, after what is written so far.
    void writeExternal(const Value& self) {
        output_.flush(m_);
        ByteArrayObject& target = output_.target;
        ScopedPointer<Amf3Writer> within(target.externalWriter, this);
        const Value args[] = {Value::object(&target)};
        m_.callProperty(self, Name::publicName(m_.names().atom("writeExternal")), args);
    }

    ClassObject* date_;
    ClassObject* dictionary_;
    ClassObject* externalizable_;
    std::unordered_map<String, size_t> strings_;
    std::unordered_map<Object*, size_t> objects_;
    // Node-based: an entry stays where it is while later classes are added.
    std::unordered_map<ClassObject*, WrittenTraits> traits_;
};

class Amf3Reader : public encoding::ByteReader {
public:
    Amf3Reader(Machine& m, ByteArrayObject& source, size_t position)
        : ByteReader(m, source, position) {}

    // A readObject call from the readExternal this reader runs, at the script's position.
    Value withinExternal() {
        at_ = source_.position;
        Value v = value();
        source_.position = static_cast<uint32_t>(at_);
        return v;
    }

    Value value() {
        m_.checkTimeout();
        const uint8_t marker = byte();
        switch (marker) {
            case kUndefined:
                return Value();
            case kNull:
                return Value::null();
            case kFalse:
                return Value::boolean(false);
            case kTrue:
                return Value::boolean(true);
            case kInteger: {
                const uint32_t u = u29();
                // Sign-extends bit 28.
                return Value::integer(static_cast<int32_t>(u << 3) >> 3);
            }
            case kDouble:
                return Value::number(number());
            case kString:
                return Value::string(string());
            default:
                break;
        }
        Machine::DepthGuard depth(m_);
        switch (marker) {
            case kDate:
                return date();
            case kArray:
                return array();
            case kObject:
                return object();
            case kXml:
            case kXmlDocument:  // the same markup; its reader's class is XML here
                return xml();
            case kByteArray:
                return byteArray();
            case kVectorInt:
            case kVectorUint:
            case kVectorDouble:
            case kVectorObject:
                return vector(static_cast<TypeMarker>(marker));
            case kDictionary:
                return dictionary();
            default:
                outOfBounds();
        }
    }

private:
    uint32_t u29() {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            const uint8_t b = byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        return v << 8 | byte();
    }

    uint32_t word() { return static_cast<uint32_t>(bigEndian(4)); }

    StringRef string() {
        const uint32_t u = u29();
        if (!(u & 1)) {
            if ((u >> 1) >= strings_.size()) outOfBounds();
            return strings_[u >> 1];
        }
        const size_t length = u >> 1;
        if (length == 0) return StringRef::make(String());
        StringRef s = StringRef::make(text(length));
        strings_.push_back(s);
        return s;
    }

    Value objectAt(uint32_t index) {
        if (index >= objects_.size()) outOfBounds();
        return objects_[index];
    }

    // The header of a referable value: the earlier object it names (true), or its inline count.
    bool referenced(Value& out, uint32_t& count) {
        const uint32_t u = u29();
        if (!(u & 1)) {
            out = objectAt(u >> 1);
            return true;
        }
        count = u >> 1;
        return false;
    }

    Value remember(Value v) {
        objects_.push_back(v);
        return v;
    }

    void set(const Value& target, const String& key, const Value& v) {
        m_.setProperty(target, keyName(m_, key), v);
    }

    // Members by name up to the empty name: an array's associative part, an object's dynamic
    // members.
    void namedMembers(const Value& target) {
        for (StringRef key = string(); !key->empty(); key = string()) {
            const Value member = value();
            set(target, *key, member);
        }
    }

    Value date() {
        Value out;
        uint32_t unused = 0;
        if (referenced(out, unused)) return out;
        const Value args[] = {Value::number(number())};
        return remember(m_.construct(Value::object(library(u"Date")), args));
    }

    Value array() {
        Value out;
        uint32_t dense = 0;
        if (referenced(out, dense)) return out;
        ArrayObject* a = m_.newArray();
        const Value result = remember(Value::object(a));
        namedMembers(result);
        expectElements(dense, 1, sizeof(Value));
        for (uint32_t i = 0; i < dense; ++i) {
            const Value item = value();
            a->setIndex(m_, i, item);
        }
        return result;
    }

    struct ReadTraits {
        ClassObject* cls = nullptr;  // null: a plain Object
        bool externalizable = false;
        bool dynamic = false;
        std::vector<String> sealed;
    };

    const ReadTraits& traits(uint32_t u) {
        if (!(u & 2)) {
            if ((u >> 2) >= traits_.size()) outOfBounds();
            return traits_[u >> 2];
        }
        const StringRef className = string();
        ReadTraits fresh;
        if (!className->empty()) fresh.cls = m_.classAliases.classOf(*className);
        if (u & 4) {
            if (!fresh.cls)
                m_.throwError(ErrorType::ArgumentError, 2173,
                              "Unable to read object in stream. The class " + toUtf8(*className) +
                                  " is externalizable and has no registered alias.");
            fresh.externalizable = true;
            traits_.push_back(std::move(fresh));
            return traits_.back();
        }
        fresh.dynamic = (u & 8) != 0;
        const uint32_t sealed = u >> 4;
        if (sealed > remaining()) endOfFile();
        for (uint32_t i = 0; i < sealed; ++i) fresh.sealed.push_back(*string());
        traits_.push_back(std::move(fresh));
        return traits_.back();
    }

    Value object() {
        const uint32_t u = u29();
        if (!(u & 1)) return objectAt(u >> 1);
        const ReadTraits& t = traits(u);
        // Made as a script's `new` would, without arguments; its constructor's errors are the
        // reader's.
        const Value result = remember(t.cls ? m_.construct(Value::object(t.cls), {})
                                            : Value::object(m_.newObject()));
        if (t.externalizable) {
            readExternal(result);
            return result;
        }
        for (const String& name : t.sealed) {
            const Value member = value();
            set(result, name, member);
        }
        if (t.dynamic) namedMembers(result);
        return result;
    }

    // The script reads from the byte array itself, from where this reader is.
    void readExternal(const Value& instance) {
        source_.position = static_cast<uint32_t>(at_);
        {
            ScopedPointer<Amf3Reader> within(source_.externalReader, this);
            const Value args[] = {Value::object(&source_)};
            m_.callProperty(instance, Name::publicName(m_.names().atom("readExternal")), args);
        }
        at_ = source_.position;
    }

    Value xml() {
        Value out;
        uint32_t length = 0;
        if (referenced(out, length)) return out;
        return remember(Value::object(xmlLibrary(m_).toXml(m_, Value::string(text(length)))));
    }

    Value byteArray() {
        Value out;
        uint32_t length = 0;
        if (referenced(out, length)) return out;
        const uint8_t* from = take(length);
        const Value result = m_.construct(Value::object(library(u"flash.utils.ByteArray")), {});
        ByteArrayObject* b = asByteArray(result);
        if (!b) outOfBounds();
        if (length > (size_t{1} << 20)) m_.checkHeapGrowth(length);
        b->bytes.assign(from, from + length);
        return remember(result);
    }

    Value vector(TypeMarker marker) {
        Value out;
        uint32_t count = 0;
        if (referenced(out, count)) return out;
        const bool fixed = byte() != 0;
        const auto& builtins = m_.builtins();
        ClassObject* element = builtins.objectClass;
        size_t width = 1;
        if (marker == kVectorInt || marker == kVectorUint) {
            element = marker == kVectorInt ? builtins.intClass : builtins.uintClass;
            width = 4;
        } else if (marker == kVectorDouble) {
            element = builtins.numberClass;
            width = 8;
        } else {
            // The element type's name: every such vector reads as Vector.<Object>, its
            // elements each as their own class.
            string();
        }
        expectElements(count, width, sizeof(Value));
        auto* v = static_cast<VectorObject*>(m_.allocateInstance(m_.vectorClassOf(element)));
        const Value result = remember(Value::object(v));
        if (width > 1) v->items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            switch (marker) {
                case kVectorInt:
                    v->items.push_back(Value::integer(static_cast<int32_t>(word())));
                    break;
                case kVectorUint:
                    v->items.push_back(Value::number(word()));
                    break;
                case kVectorDouble:
                    v->items.push_back(Value::number(number()));
                    break;
                default:
                    v->items.push_back(m_.coerce(value(), element));
            }
        }
        v->fixed = fixed;
        return result;
    }

    Value dictionary() {
        Value out;
        uint32_t count = 0;
        if (referenced(out, count)) return out;
        byte();  // weak keys: held like strong ones here
        const Value result = m_.construct(Value::object(library(u"flash.utils.Dictionary")), {});
        remember(result);
        expectElements(count, 2, 0);
        for (uint32_t i = 0; i < count; ++i) {
            const Value key = value();
            const Value entry = value();
            if (key.isObject()) {
                Name name = Name::publicName(m_.names().atom(""));
                name.objectKey = key.asObject();
                m_.setProperty(result, name, entry);
            } else {
                set(result, *m_.toString(key), entry);
            }
        }
        return result;
    }

    std::vector<StringRef> strings_;
    std::vector<Value> objects_;
    // A deque: the traits an object is being read with stay put while nested objects add more.
    std::deque<ReadTraits> traits_;
};

void writeAmf3(Machine& m, const Value& value, encoding::Output& out) {
    Amf3Writer(m, out).value(value);
}

Value readAmf3(Machine& m, ByteArrayObject& from, size_t& position) {
    Amf3Reader reader(m, from, position);
    Value v = reader.value();
    position = reader.position();
    return v;
}

bool writeAmf3WithinExternal(ByteArrayObject& b, const Value& value) {
    if (!b.externalWriter) return false;
    b.externalWriter->withinExternal(value);
    return true;
}

std::optional<Value> readAmf3WithinExternal(ByteArrayObject& b) {
    if (!b.externalReader) return std::nullopt;
    return b.externalReader->withinExternal();
}

}  // namespace swf::avm2
