// JSON.parse: a strict reader of JSON text, then the reviver's walk over what it built.
#include <cmath>

#include "avm2/NumberFormat.h"
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/JsonCodec.h"

namespace swf::avm2 {
namespace {

// Deeper nesting than this is refused, so hostile input cannot exhaust the native stack.
constexpr int kMaxDepth = 1000;

// A recursive descent reader over one cursor, at_. Each reading method leaves the cursor just past
// what it consumed, and errors leave by exception, so no caller tests for failure.
class Reader {
public:
    Reader(Machine& m, const String& text) : m_(m), text_(text) {}

    Value document() {
        // The text must hold exactly one value. Blanks may follow it, but "1 2" fails at the 2.
        Value v = value(0);
        skipSpace();
        if (at_ != text_.size()) fail();
        return v;
    }

private:
    [[noreturn]] void fail() {
        m_.throwError(ErrorType::SyntaxError, 1132, "Invalid JSON parse input.");
    }

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' ||
                                      text_[at_] == u'\n' || text_[at_] == u'\r'))
            ++at_;
    }

    // Skips blanks and returns the next character without consuming it. It fails at the end of the
    // text, so callers need no bounds check. It must not be used inside a string, where blanks are
    // content.
    char16_t peek() {
        skipSpace();
        if (at_ >= text_.size()) fail();
        return text_[at_];
    }

    void expect(char16_t c) {
        if (peek() != c) fail();
        ++at_;
    }

    // The cursor moves only on a match, so value() can try one word after another. Near the end of
    // the text compare sees a shorter piece, and "tru" simply does not match.
    bool literal(std::u16string_view word) {
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }

    Value value(int depth) {
        // The outermost value has depth 0, so a value at depth 1000 is still read and one at 1001
        // fails.
        if (depth > kMaxDepth) fail();
        const char16_t c = peek();
        if (c == u'{') return object(depth);
        if (c == u'[') return array(depth);
        if (c == u'"') return Value::string(string());
        // A number must begin with a minus or a digit, so "+1" and ".5" fall through to fail().
        if (c == u'-' || (c >= u'0' && c <= u'9')) return number();
        if (literal(u"true")) return Value::boolean(true);
        if (literal(u"false")) return Value::boolean(false);
        if (literal(u"null")) return Value::null();
        fail();
    }

    Value object(int depth) {
        expect(u'{');
        Object* o = m_.newObject();
        // The empty object is handled ahead of the loop because the loop demands a key. That is
        // also why {"a":1,} fails: after the comma a quote must come.
        if (peek() == u'}') {
            ++at_;
            return Value::object(o);
        }
        for (;;) {
            if (peek() != u'"') fail();
            const String key = string();
            expect(u':');
            o->dynamic().set(m_.names().atom(key), value(depth + 1));
            if (peek() == u'}') {
                ++at_;
                return Value::object(o);
            }
            expect(u',');
        }
    }

    Value array(int depth) {
        expect(u'[');
        std::vector<Value> items;
        if (peek() == u']') {
            ++at_;
            return Value::object(m_.newArray());
        }
        for (;;) {
            // Items gather in a vector and move into the array at the closing bracket. In [1,] the
            // bracket after the comma reaches value(), which rejects it.
            items.push_back(value(depth + 1));
            if (peek() == u']') {
                ++at_;
                return Value::object(m_.newArray(std::move(items)));
            }
            expect(u',');
        }
    }

    static int hexDigit(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // Expects the cursor on the opening quote. From there it reads text_ directly rather than
    // through peek(), to keep blanks.
    String string() {
        ++at_;  // the opening quote
        String out;
        for (;;) {
            if (at_ >= text_.size()) fail();
            const char16_t c = text_[at_++];
            if (c == u'"') return out;
            // Raw control characters are not allowed in a JSON string, so an unescaped line break
            // fails here.
            if (c < 0x20) fail();
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail();
            const char16_t e = text_[at_++];
            switch (e) {
                case u'"':
                case u'\\':
                case u'/':
                    out += e;
                    break;
                case u'b':
                    out += u'\b';
                    break;
                case u'f':
                    out += u'\f';
                    break;
                case u'n':
                    out += u'\n';
                    break;
                case u'r':
                    out += u'\r';
                    break;
                case u't':
                    out += u'\t';
                    break;
                case u'u': {
                    // Checked once for all four digits, so the loop below can index without a test
                    // of its own.
                    if (at_ + 4 > text_.size()) fail();
                    int code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = hexDigit(text_[at_++]);
                        if (d < 0) fail();
                        code = code * 16 + d;
                    }
                    // An escape gives one UTF-16 unit. A character outside the basic plane arrives
                    // as two escapes in a row, whose units land side by side in out.
                    out += static_cast<char16_t>(code);
                    break;
                }
                default:
                    fail();
            }
        }
    }

    // Checks the JSON grammar by hand and leaves the conversion to stringToNumber, so forms that
    // JSON forbids, such as "1.", are refused whatever that function accepts.
    Value number() {
        const size_t start = at_;
        // Moves past a run of digits and returns its length; 0 means a required digit is missing.
        const auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') ++at_;
            return at_ - from;
        };
        if (text_[at_] == u'-') ++at_;
        // A leading zero stands alone. "01" is read as 0 and the cursor stops at the 1, which the
        // caller then rejects.
        if (at_ < text_.size() && text_[at_] == u'0')
            ++at_;
        else if (digits() == 0)
            fail();
        if (at_ < text_.size() && text_[at_] == u'.') {
            ++at_;
            if (digits() == 0) fail();
        }
        if (at_ < text_.size() && (text_[at_] == u'e' || text_[at_] == u'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == u'+' || text_[at_] == u'-')) ++at_;
            if (digits() == 0) fail();
        }
        return Value::number(stringToNumber(text_.substr(start, at_ - start)));
    }

    Machine& m_;
    // A reference, so the text must outlive the Reader. parseJson uses the Reader within a single
    // expression.
    const String& text_;
    size_t at_ = 0;
};

// Calls the reviver on every value, innermost first; undefined removes the property.
Value revive(Machine& m, const Value& holder, const String& key, const Value& reviver) {
    const Value value = m.getProperty(holder, keyName(m, key));
    if (value.isObject()) {
        // The keys are collected before any reviver call, because the loop below sets and deletes
        // properties on the same object.
        std::vector<String> keys;
        if (auto* a = asArray(value.asObject())) {
            for (size_t i = 0; i < a->items.size(); ++i) keys.push_back(numberToString(i));
        } else {
            Object* o = value.asObject();
            for (uint32_t c = o->nextEnumerable(0); c; c = o->nextEnumerable(c))
                keys.push_back(*m.toString(o->enumerableName(m, c)));
        }
        for (const String& k : keys) {
            const Value revived = revive(m, value, k, reviver);
            if (revived.isUndefined())
                m.deleteProperty(value, keyName(m, k));
            else
                m.setProperty(value, keyName(m, k), revived);
        }
    }
    // The children are finished by now. For {"a":[1]} the reviver is called with "0", then "a",
    // then the empty key of the root.
    const Value args[] = {Value::string(key), value};
    return m.call(reviver, holder, args);
}

}  // namespace

Name keyName(Machine& m, const String& key) {
    Name n = Name::publicName(m.names().atom(key));
    // At most nine digits, so the largest index is 999999999, which fits in 32 bits. "01" stays a
    // plain name, since the index 1 is written "1".
    if (!key.empty() && key.size() < 10 && key.find_first_not_of(u"0123456789") == String::npos &&
        (key == u"0" || key[0] != u'0'))
        n.index = static_cast<uint32_t>(std::stoul(toUtf8(key)));
    return n;
}

Value parseJson(Machine& m, const String& text, const Value& reviver) {
    Value result = Reader(m, text).document();
    if (!reviver.isObject() || !dynamic_cast<FunctionObject*>(reviver.asObject())) return result;
    // The wrapper gives the top value a holder and a key like any other. What the reviver returns
    // for it becomes the result of parse.
    Object* root = m.newObject();
    root->dynamic().set(m.names().atom(""), result);
    return revive(m, Value::object(root), String(), reviver);
}

}  // namespace swf::avm2
