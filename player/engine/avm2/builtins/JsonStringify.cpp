// JSON.stringify: toJSON, the replacer (a function or a list of names), indentation, and the
// cycle check.
#include <algorithm>
#include <cmath>
#include <optional>

#include "avm2/NumberFormat.h"
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/JsonCodec.h"
#include "avm2/builtins/VectorObject.h"

namespace swf::avm2 {
namespace {

// Wraps the text in quotes and escapes quotes, backslashes and control characters. Everything from
// U+0020 up passes through as it is, so non-ASCII text and surrogate pairs stay unescaped.
String quote(const String& s) {
    String out = u"\"";
    for (char16_t c : s) {
        switch (c) {
            case u'"':
                out += u"\\\"";
                break;
            case u'\\':
                out += u"\\\\";
                break;
            case u'\b':
                out += u"\\b";
                break;
            case u'\f':
                out += u"\\f";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char16_t hex[] = u"0123456789abcdef";
                    out += u"\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += c;
                }
        }
    }
    return out + u"\"";
}

// Holds the state of one stringify call. property turns a single value into text and hands objects
// to structure, which calls property again for each element or member; indent_ and stack_ follow
// that recursion down and back up.
class Writer {
public:
    Writer(Machine& m, const Value& replacer, const Value& space) : m_(m) {
        // Functions are tested first because they are objects too. An object that is neither a
        // function nor an array is ignored as a replacer.
        if (isFunction(replacer)) {
            replacerFunction_ = replacer;
        } else if (replacer.isObject()) {
            if (auto* list = asArray(replacer.asObject())) {
                std::vector<String> names;
                for (const Value& v : list->items) {
                    if (!v.isString() && !v.isNumber()) continue;
                    String name = *m.toString(v);
                    // Names are compared after conversion to text, so 1 and "1" count once, and
                    // the first occurrence fixes the position in the output.
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(std::move(name));
                }
                // Set even when no name qualified: an empty list then writes every plain object as
                // {}, unlike no list at all, which writes all keys.
                allowed_ = std::move(names);
            }
        }
        if (space.isNumber()) {
            // Drops the fraction and limits the width to ten spaces: 3.7 gives 3, -2 gives 0 and
            // 50 gives 10.
            const double n = std::clamp(std::trunc(space.asNumber()), 0.0, 10.0);
            gap_ = String(static_cast<size_t>(n), u' ');
        } else if (space.isString()) {
            gap_ = space.asString().substr(0, 10);
        }
    }

    // The text of holder[key], or nothing when it has no JSON form.
    std::optional<String> property(const Value& holder, const String& key, Value value) {
        // toJSON runs before the replacer, so the replacer receives the converted value. The
        // result is not asked for a toJSON of its own.
        if (value.isObject() && !isFunction(value)) {
            const Name toJson = Name::publicName(m_.names().atom("toJSON"));
            if (m_.hasProperty(value, toJson)) {
                const Value method = m_.getProperty(value, toJson);
                if (isFunction(method)) {
                    const Value args[] = {Value::string(key)};
                    value = m_.call(method, value, args);
                }
            }
        }
        if (!replacerFunction_.isUndefined()) {
            const Value args[] = {Value::string(key), value};
            // The holder is passed as this, and whatever comes back is what gets written;
            // returning undefined drops an object member.
            value = m_.call(replacerFunction_, holder, args);
        }
        switch (value.kind()) {
            case Value::Kind::Null:
                return String(u"null");
            case Value::Kind::Boolean:
                return String(value.asBoolean() ? u"true" : u"false");
            case Value::Kind::Int:
            case Value::Kind::Number:
                // JSON has no NaN or infinities, so they are written as null.
                return std::isfinite(value.asNumber()) ? *m_.toString(value) : String(u"null");
            case Value::Kind::String:
                return quote(value.asString());
            case Value::Kind::Object:
                // Having no JSON form is left for the caller to settle: null in an array, an
                // omitted key in an object, undefined for the whole result.
                if (isFunction(value)) return std::nullopt;
                return structure(value);
            default:
                return std::nullopt;
        }
    }

private:
    String structure(const Value& value) {
        Object* o = value.asObject();
        // The stack holds only the objects still being written, so an object reached twice side by
        // side is written twice, and only one nested inside itself throws.
        if (std::find(stack_.begin(), stack_.end(), o) != stack_.end())
            m_.throwError(ErrorType::TypeError, 1129,
                          "Cyclic structure cannot be converted to JSON string.");
        stack_.push_back(o);
        // While the children are written indent_ is one gap deeper, then it is put back. With a
        // two-space gap, an object at depth one writes its members after four spaces and its
        // closing brace after two.
        const String outer = indent_;
        indent_ += gap_;
        std::vector<String> parts;
        bool isArray = false;
        const auto* vector = dynamic_cast<VectorObject*>(o);
        if (auto* a = asArray(o); a || vector) {
            isArray = true;
            // A copy, because toJSON or the replacer may run script that changes the array during
            // the loop.
            const std::vector<Value> items = a ? a->items : vector->items;
            // An element without a JSON form becomes null so that later ones keep their index: a
            // function followed by 1 gives [null,1].
            for (size_t i = 0; i < items.size(); ++i)
                parts.push_back(property(value, numberToString(i), items[i]).value_or(u"null"));
        } else {
            // A name list replaces the object's own keys at every depth and sets their order too.
            // Array elements are not filtered by it.
            for (const String& key : allowed_ ? *allowed_ : keysOf(o)) {
                const Name name = keyName(m_, key);
                // Listed names need not exist on this object; keys from keysOf were read from the
                // object itself.
                if (allowed_ && !m_.hasProperty(value, name)) continue;
                if (auto text = property(value, key, m_.getProperty(value, name)))
                    parts.push_back(quote(key) + (gap_.empty() ? u":" : u": ") + *text);
            }
        }
        indent_ = outer;
        stack_.pop_back();
        const String open = isArray ? u"[" : u"{", close = isArray ? u"]" : u"}";
        // An empty array or object stays on one line even when a gap is set.
        if (parts.empty()) return open + close;
        String out = open;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) out += u',';
            if (!gap_.empty()) out += u'\n' + indent_ + gap_;
            out += parts[i];
        }
        if (!gap_.empty()) out += u'\n' + indent_;
        return out + close;
    }

    // A class instance's public variables and getters (by name), then its dynamic properties
    // in the order they were added.
    std::vector<String> keysOf(Object* o) {
        std::vector<String> keys;
        ClassObject* cls = o->cls();
        const bool scriptClass = cls && cls->instanceInit && cls->instanceInit->unit;
        // Declared members are gathered only when the class's instance initializer has a unit and
        // the object has no traits of its own; other objects give just their enumerable
        // properties.
        if (scriptClass && !o->ownTraits) {
            for (const auto& [key, binding] : cls->instanceTraits.all()) {
                // A trait key packs the namespace in its upper 32 bits and the name's atom in the
                // lower 32, which the cast below extracts.
                if (static_cast<NamespaceId>(key >> 32) != NameTable::kPublic) continue;
                // Methods and accessors with only a setter are left out.
                const bool readable = binding.kind == Binding::Kind::Slot ||
                                      binding.kind == Binding::Kind::Const ||
                                      (binding.kind == Binding::Kind::Accessor && binding.getter);
                if (readable) keys.push_back(m_.names().text(static_cast<Atom>(key)));
            }
            // Sorting makes the output independent of the trait table's order. The dynamic names
            // added next are not sorted.
            std::sort(keys.begin(), keys.end());
        }
        for (uint32_t c = o->nextEnumerable(0); c; c = o->nextEnumerable(c))
            keys.push_back(*m_.toString(o->enumerableName(m_, c)));
        return keys;
    }

    Machine& m_;
    Value replacerFunction_;
    // Unset means no name list was given, which differs from an empty list.
    std::optional<std::vector<String>> allowed_;
    String gap_;
    String indent_;
    std::vector<Object*> stack_;
};

}  // namespace

// The value is handed over as a property of a fresh wrapper object, so a replacer function is
// called for the top value as well, with a real holder as this.
Value stringifyJson(Machine& m, const Value& value, const Value& replacer, const Value& space) {
    Writer writer(m, replacer, space);
    Object* wrapper = m.newObject();
    wrapper->dynamic().set(m.names().atom(""), value);
    const auto text = writer.property(Value::object(wrapper), String(), value);
    return text ? Value::string(*text) : Value();
}

}  // namespace swf::avm2
