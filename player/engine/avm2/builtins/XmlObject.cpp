// XML nodes and lists: reading markup, writing it back, and the names they answer.
#include "avm2/builtins/XmlObject.h"

#include <algorithm>

namespace swf::avm2 {

namespace {

// Space, tab, line feed and carriage return are the four characters XML itself counts as white
// space, so a no-break space survives trimming and can be part of a name.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

String trimmed(const String& s) {
    // The kept text is the half-open range [from, to). The second loop stops at from, so a string
    // of nothing but spaces ends with from == to and gives an empty string.
    size_t from = 0, to = s.size();
    while (from < to && isSpace(s[from])) ++from;
    while (to > from && isSpace(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// The namespace the prefix `xml` always stands for.
constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

// "p:local" as its prefix and local name.
std::pair<String, String> splitName(const String& qualified) {
    // The first colon decides: "a:b:c" splits into "a" and "b:c". Without a colon the prefix is
    // empty, which resolveNames takes to mean unprefixed.
    const size_t colon = qualified.find(u':');
    if (colon == String::npos) return {String(), qualified};
    return {qualified.substr(0, colon), qualified.substr(colon + 1)};
}

// A small reader of XML markup: elements, attributes, text, CDATA, comments, processing
// instructions, character references and namespace declarations.
class XmlReader {
public:
    // The text is held by reference, so it must outlive the reader. XmlLibrary::parse meets this
    // by keeping the reader local to one call.
    XmlReader(Machine& m, XmlLibrary& lib, const String& text) : m_(m), lib_(lib), s_(text) {}

    std::vector<XmlObject*> readNodes() {
        std::vector<XmlObject*> top;
        // readNode returns null for input it consumed without making a node, such as a skipped
        // comment, so null does not mean the end. Every path through it either moves pos_ forward
        // or throws, which is what ends this loop.
        while (pos_ < s_.size()) {
            if (XmlObject* n = readNode(nullptr)) top.push_back(n);
        }
        return top;
    }

private:
    // Callers rely on this not returning: after a failed check they carry on as if the input were
    // good, with no error value to pass up.
    [[noreturn]] void fail(int id, const char* message) {
        m_.throwError(ErrorType::TypeError, id, message);
    }
    // pos_ may equal the size of the text, where the comparison simply fails. It must not go
    // beyond that, so the methods that advance it step only over characters they have already
    // found.
    bool startsWith(std::u16string_view what) const {
        return s_.compare(pos_, what.size(), what) == 0;
    }
    void expect(std::u16string_view what, int id, const char* message) {
        if (!startsWith(what)) fail(id, message);
        pos_ += what.size();
    }
    // Returns the text from pos_ up to the terminator and leaves pos_ just after it. With "a-->b"
    // left to read and "-->" as the end, it returns "a" and pos_ stands on "b".
    String until(std::u16string_view end, int id, const char* message) {
        const size_t at = s_.find(end, pos_);
        if (at == String::npos) fail(id, message);
        String out = s_.substr(pos_, at - pos_);
        pos_ = at + end.size();
        return out;
    }
    // A name is whatever comes before white space or one of > / = <, with no check on the
    // characters themselves. A colon stays in, so a qualified name comes back whole for splitName.
    // An empty name is an error, which also stops the attribute loop on a stray slash.
    String readName() {
        const size_t from = pos_;
        while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != u'>' && s_[pos_] != u'/' &&
               s_[pos_] != u'=' && s_[pos_] != u'<')
            ++pos_;
        if (pos_ == from) fail(1090, "XML parser failure: element is malformed.");
        return s_.substr(from, pos_ - from);
    }
    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    // Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes the
    // text "&lt;" and not "<". It is used for text and attribute values; CDATA sections, comments
    // and processing instructions bypass it.
    String decode(const String& raw) {
        String out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'&') {
                out += raw[i];
                continue;
            }
            const size_t semi = raw.find(u';', i);
            // An ampersand with no semicolon anywhere after it is kept as a plain character
            // instead of failing the parse.
            if (semi == String::npos) {
                out += raw[i];
                continue;
            }
            const String entity = raw.substr(i + 1, semi - i - 1);
            if (entity == u"lt")
                out += u'<';
            else if (entity == u"gt")
                out += u'>';
            else if (entity == u"amp")
                out += u'&';
            else if (entity == u"quot")
                out += u'"';
            else if (entity == u"apos")
                out += u'\'';
            else if (!entity.empty() && entity[0] == u'#') {
                // Digits start after "#" or after "#x", at index 1 or 2. "&#x41;" gives 4 * 16 + 1
                // = 65, the letter A, the same as "&#65;".
                const bool hex = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X');
                uint32_t code = 0;
                for (size_t k = hex ? 2 : 1; k < entity.size(); ++k) {
                    const char16_t c = entity[k];
                    const int digit = c >= u'0' && c <= u'9'          ? c - u'0'
                                      : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                                      : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                                      : -1;
                    // The first character that is not a digit of the base ends the number, and
                    // what was read so far is used.
                    if (digit < 0) break;
                    // Clamping at each digit, not once at the end, keeps a long run of digits from
                    // wrapping around 32 bits: the largest intermediate value is 0x10FFFF * 16 +
                    // 15, which still fits.
                    code = std::min<uint32_t>(code * (hex ? 16 : 10) + digit, 0x10FFFF);
                }
                // Strings hold UTF-16 units, so code points from 0x10000 up need a surrogate pair.
                // For 0x1F600 the remainder is 0xF600: its upper bits, 0x3D, give 0xD83D and its
                // lower ten, 0x200, give 0xDE00.
                if (code >= 0x10000) {
                    code -= 0x10000;
                    out += static_cast<char16_t>(0xD800 + (code >> 10));
                    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
                } else {
                    out += static_cast<char16_t>(code);
                }
            } else {
                // An entity that is not known is copied through unchanged, with its ampersand and
                // semicolon.
                out += raw.substr(i, semi - i + 1);
            }
            // The loop's own ++i then steps past the semicolon.
            i = semi;
        }
        return out;
    }

    // Takes text that is already decoded, so white space written as a character reference is
    // trimmed as well. With ignoreWhitespace on, a run of nothing but spaces makes no node, which
    // drops the indentation between elements; other runs lose their outer spaces.
    XmlObject* text(String value) {
        if (lib_.settings.ignoreWhitespace) {
            value = trimmed(value);
            if (value.empty()) return nullptr;
        }
        XmlObject* t = lib_.newNode(m_, XmlObject::Kind::Text);
        t->value = std::move(value);
        return t;
    }

    // Needs pos_ to be inside the text, which both calling loops check first. The parent is passed
    // down so that an element can look up prefixes declared further out while it is still being
    // read; the caller links the finished node into its children.
    XmlObject* readNode(XmlObject* parent) {
        if (s_[pos_] != u'<') {
            // When no further "<" exists, find returns npos and the minimum turns that into the
            // end of the text.
            const size_t at = std::min(s_.find(u'<', pos_), s_.size());
            String raw = s_.substr(pos_, at - pos_);
            pos_ = at;
            return text(decode(raw));
        }
        // This test and the one for comments have to come before the one for "<!", which would
        // match both and throw them away as a declaration.
        if (startsWith(u"<![CDATA[")) {
            pos_ += 9;
            // CDATA becomes an ordinary text node but skips text(): its content is neither decoded
            // nor trimmed, and it is kept even when blank. Nothing marks its origin, so it is
            // written back as escaped text.
            XmlObject* t = lib_.newNode(m_, XmlObject::Kind::Text);
            t->value = until(u"]]>", 1091, "XML parser failure: Unterminated CDATA section.");
            return t;
        }
        if (startsWith(u"<!--")) {
            pos_ += 4;
            // The body is read before the setting is looked at, because an ignored comment must
            // still be stepped over. An unterminated one therefore fails either way.
            String body = until(u"-->", 1094, "XML parser failure: Unterminated comment.");
            if (lib_.settings.ignoreComments) return nullptr;
            XmlObject* c = lib_.newNode(m_, XmlObject::Kind::Comment);
            c->value = std::move(body);
            return c;
        }
        if (startsWith(u"<?")) {
            pos_ += 2;
            String body =
                until(u"?>", 1097, "XML parser failure: Unterminated processing instruction.");
            // The target runs to the first white space. Without any, space equals the body's
            // length, the target is the whole body and the value comes out empty.
            const size_t space = std::find_if(body.begin(), body.end(), isSpace) - body.begin();
            String target = body.substr(0, space);
            // The declaration at the head of a document has the target "xml" and is dropped
            // whatever the settings say, so it does not count as a second top-level node in toXml.
            if (lib_.settings.ignoreProcessingInstructions || target == u"xml") return nullptr;
            XmlObject* p = lib_.newNode(m_, XmlObject::Kind::ProcessingInstruction);
            p->name = std::move(target);
            p->value = trimmed(body.substr(std::min(space, body.size())));
            return p;
        }
        if (startsWith(u"<!")) {  // a document type declaration: skipped
            until(u">", 1093, "XML parser failure: Unterminated DOCTYPE declaration.");
            return nullptr;
        }
        // The child loop below handles end tags before it calls this method, so one seen here
        // closes nothing that is open.
        if (startsWith(u"</")) fail(1090, "XML parser failure: element is malformed.");
        ++pos_;
        XmlObject* e = lib_.newNode(m_, XmlObject::Kind::Element);
        // The parent must be set before resolveNames runs, since uriOf climbs the parent links to
        // find declarations.
        e->parent = parent;
        // The tag is kept as written, prefix included, because the end tag is compared with this
        // text and not with the resolved name.
        const String tag = readName();
        bool empty = false;
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size())
                fail(1085, "The element type must be terminated by the matching end-tag.");
            if (startsWith(u"/>")) {
                pos_ += 2;
                empty = true;
                break;
            }
            if (s_[pos_] == u'>') {
                ++pos_;
                break;
            }
            const String attributeName = readName();
            skipSpace();
            expect(u"=", 1090, "XML parser failure: element is malformed.");
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != u'"' && s_[pos_] != u'\''))
                fail(1090, "XML parser failure: element is malformed.");
            // A one-character, zero-terminated string, so that until() searches for the same quote
            // that opened the value. The other kind of quote may then appear inside it.
            const char16_t quote[] = {s_[pos_++], 0};
            String value =
                decode(until(quote, 1095, "XML parser failure: Unterminated attribute."));
            // Namespace declarations are kept apart from the attributes, so scripts do not meet
            // them when they ask for attributes. An empty prefix stands for the default namespace;
            // 6 is the length of "xmlns:".
            if (attributeName == u"xmlns") {
                e->declarations.emplace_back(String(), std::move(value));
            } else if (attributeName.starts_with(u"xmlns:")) {
                e->declarations.emplace_back(attributeName.substr(6), std::move(value));
            } else {
                XmlObject* a = lib_.newNode(m_, XmlObject::Kind::Attribute);
                a->name = attributeName;  // resolved below, once every declaration is read
                a->value = std::move(value);
                a->parent = e;
                e->attributes.push_back(a);
            }
        }
        // Resolving waits until the whole start tag is read because a prefix may be used before it
        // is declared, as in <p:a xmlns:p="u"/>. The element itself uses its own declarations too.
        resolveNames(e, tag);
        if (empty) return e;
        // readNode calls itself for each nested element, so this limit bounds the native stack.
        // The count goes up only for elements that have an end tag and comes back down when that
        // tag is read.
        if (++depth_ > XmlLibrary::kMaxDepth)
            fail(1090, "XML parser failure: element is malformed.");
        for (;;) {
            if (pos_ >= s_.size())
                fail(1085, "The element type must be terminated by the matching end-tag.");
            if (startsWith(u"</")) {
                pos_ += 2;
                // The end tag must repeat the start tag exactly, prefix included. White space may
                // follow the name but not come before it.
                if (readName() != tag)
                    fail(1085, "The element type must be terminated by the matching end-tag.");
                skipSpace();
                expect(u">", 1090, "XML parser failure: element is malformed.");
                --depth_;
                return e;
            }
            if (XmlObject* child = readNode(e)) {
                child->parent = e;
                e->children.push_back(child);
            }
        }
    }

    // Splits the element's and its attributes' names into prefix and local name and finds their
    // namespaces: an element without a prefix is in the default namespace in scope (at the top,
    // the script's default xml namespace), an attribute without one in none.
    void resolveNames(XmlObject* e, const String& tag) {
        auto resolve = [&](XmlObject* node, const String& qualified, bool element) {
            auto [prefix, local] = splitName(qualified);
            node->name = std::move(local);
            node->prefix = prefix;
            if (prefix.empty() && !element) {
                // The default namespace does not apply to attributes, so an unprefixed one is not
                // even looked up.
                node->uri.clear();
            } else if (auto uri = XmlLibrary::uriOf(e, prefix)) {
                // A declaration with an empty value still counts as found: under xmlns="" an
                // unprefixed element ends up in no namespace and does not fall through to the
                // script's default.
                node->uri = std::move(*uri);
            } else if (prefix.empty()) {
                node->uri = lib_.defaultNamespace;
            } else {
                m_.throwError(ErrorType::TypeError, 1083,
                              "The prefix \"" + toUtf8(prefix) + "\" for element \"" +
                                  toUtf8(node->name) + "\" is not bound.");
            }
        };
        resolve(e, tag, true);
        for (XmlObject* a : e->attributes) resolve(a, String(a->name), false);
    }

    Machine& m_;
    XmlLibrary& lib_;
    const String& s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

bool pickedBy(Machine& m, const XmlObject* node, const Name& name) {
    return xmlLibrary(m).matches(m, node, name);
}

}  // namespace

// Copies what belongs to the node alone. The parent, attributes and children are left as they are,
// since sharing those pointers would put one node in two trees; deepCopy builds them anew.
void XmlObject::copyNodeOf(const XmlObject& from) {
    kind = from.kind;
    name = from.name;
    uri = from.uri;
    prefix = from.prefix;
    declarations = from.declarations;
    value = from.value;
}

// Looks only at direct children. An element that is empty or holds just text and comments is
// simple, and so are text and attribute nodes, which have no element children.
bool XmlObject::hasSimpleContent() const {
    if (kind == Kind::Comment || kind == Kind::ProcessingInstruction) return false;
    return std::none_of(children.begin(), children.end(),
                        [](const XmlObject* c) { return c->isElement(); });
}

String XmlObject::textContent() const {
    if (!isElement()) return value;
    String out;
    // Joins the direct text children and passes over comments and processing instructions. Text
    // inside nested elements is not included.
    for (const XmlObject* c : children)
        if (c->kind == Kind::Text) out += c->value;
    return out;
}

// A single node answers like a list of one item: index 0 is the node itself, and any other index
// is absent.
bool XmlObject::getIndex(Machine&, uint32_t i, Value& out) {
    if (i != 0) return false;
    out = Value::object(this);
    return true;
}

std::optional<Value> XmlObject::interceptGet(Machine& m, const Name& name) {
    XmlLibrary& lib = xmlLibrary(m);
    std::vector<XmlObject*> found;
    // The result is a list even when nothing matches, so a missing child reads as an empty list
    // and a chain of lookups can go on from it.
    for (XmlObject* n : name.attribute ? attributes : children)
        if (pickedBy(m, n, name)) found.push_back(n);
    return Value::object(lib.newList(m, std::move(found)));
}

bool XmlObject::interceptSet(Machine& m, const Name& name, const Value& v) {
    XmlLibrary& lib = xmlLibrary(m);
    if (!isElement() || name.anyName) {
        m.notSupported("XML assignment to " + std::string(name.anyName ? "*" : "a non-element"));
        return true;
    }
    const String local = m.names().text(name.name);
    // A new node takes the namespace the name asks for.
    const String uri = name.useSingle && !m.names().isPublic(name.single)
                           ? m.names().nsData(name.single).uri
                           : (name.attribute ? String() : lib.defaultNamespace);
    if (name.attribute) {
        const String text = *m.toString(v);
        for (XmlObject* a : attributes)
            if (lib.matches(m, a, name)) {
                a->value = text;
                return true;
            }
        XmlObject* a = lib.newNode(m, Kind::Attribute);
        a->name = local;
        a->uri = uri;
        a->value = text;
        a->parent = this;
        attributes.push_back(a);
        return true;
    }
    // x.item = value: the first child named item takes the value, later ones go; without one,
    // a new child is added.
    auto first = std::find_if(children.begin(), children.end(),
                              [&](const XmlObject* c) { return lib.matches(m, c, name); });
    XmlObject* target = nullptr;
    if (first == children.end()) {
        target = lib.newNode(m, Kind::Element);
        target->name = local;
        target->uri = uri;
        target->parent = this;
        children.push_back(target);
    } else {
        // The pointer is saved before erasing, because erase_if may shift the elements and
        // invalidates the iterator.
        target = *first;
        std::erase_if(children,
                      [&](const XmlObject* c) { return c != target && lib.matches(m, c, name); });
    }
    if (XmlObject* node = asXml(v); node && node->isElement()) {
        // Counts this node and its ancestors, then adds the height of the new subtree. Under a
        // root (depth 1), an element holding one text node (height 2) makes 3. The limit matters
        // because writing, copying and measuring a tree all recurse.
        int depth = 0;
        for (const XmlObject* up = this; up; up = up->parent) ++depth;
        if (depth + XmlLibrary::heightOf(node) > XmlLibrary::kMaxDepth)
            m.throwError(ErrorType::MemoryError, 1000, "The system is out of memory.");
        // The value is copied because a node has a single parent link and may still sit in another
        // tree, or be an ancestor of this one, which would make a cycle. The copy takes the
        // target's place under its own name, not the name that was assigned to.
        XmlObject* copy = lib.deepCopy(m, node, this);
        std::replace(children.begin(), children.end(), target, copy);
        return true;
    }
    // Any other value replaces only the content with one text node; the target keeps its
    // attributes and declarations.
    target->children.clear();
    XmlObject* t = lib.newNode(m, Kind::Text);
    t->value = *m.toString(v);
    t->parent = target;
    target->children.push_back(t);
    return true;
}

std::optional<bool> XmlObject::interceptHas(Machine& m, const Name& name) {
    bool has = false;
    for (XmlObject* n : name.attribute ? attributes : children) has = has || pickedBy(m, n, name);
    return has;
}

// The parent is marked as well as the children, so a script that holds any one node keeps the
// whole tree alive. A new field that points to a heap object has to be marked here too.
void XmlObject::trace(Marker& m) const {
    Object::trace(m);
    m.mark(parent);
    for (XmlObject* a : attributes) m.mark(a);
    for (XmlObject* c : children) m.mark(c);
}

bool XmlListObject::getIndex(Machine&, uint32_t i, Value& out) {
    if (i >= items.size()) return false;
    out = Value::object(items[i]);
    return true;
}

// Changes the list only; the tree the old item belongs to is untouched. An XML node is stored as
// it is, without copying, and other values become a text node.
bool XmlListObject::setIndex(Machine& m, uint32_t i, const Value& v) {
    XmlLibrary& lib = xmlLibrary(m);
    XmlObject* node = asXml(v);
    if (!node) {
        node = lib.newNode(m, XmlObject::Kind::Text);
        node->value = *m.toString(v);
    }
    if (i < items.size())
        items[i] = node;
    else
        items.push_back(node);
    return true;
}

std::optional<Value> XmlListObject::interceptGet(Machine& m, const Name& name) {
    std::vector<XmlObject*> found;
    for (XmlObject* item : items)
        for (XmlObject* n : name.attribute ? item->attributes : item->children)
            if (pickedBy(m, n, name)) found.push_back(n);
    return Value::object(xmlLibrary(m).newList(m, std::move(found)));
}

bool XmlListObject::interceptSet(Machine& m, const Name& name, const Value& v) {
    // An empty list is refused too, since it offers no node to assign to.
    if (items.size() != 1) {
        m.throwError(ErrorType::TypeError, 1089,
                     "Assignment to lists with more than one item is not supported.");
    }
    return items[0]->interceptSet(m, name, v);
}

std::optional<bool> XmlListObject::interceptHas(Machine& m, const Name& name) {
    bool has = false;
    for (XmlObject* item : items) has = has || item->interceptHas(m, name).value_or(false);
    return has;
}

uint32_t XmlListObject::nextEnumerable(uint32_t cursor) const {
    // The cursor is one more than the item's index, leaving 0 free to mean both start and end.
    // Three items give 1, 2, 3 and then 0.
    return cursor < items.size() ? cursor + 1 : 0;
}

Value XmlListObject::enumerableName(Machine&, uint32_t cursor) const {
    // Names are the zero-based indices as strings, so cursor 1 is "0". Like enumerableValue, this
    // needs a cursor that nextEnumerable returned and that is not 0.
    return Value::string(String(u"") + fromUtf8(std::to_string(cursor - 1)));
}

Value XmlListObject::enumerableValue(uint32_t cursor) const {
    return Value::object(items[cursor - 1]);
}

void XmlListObject::trace(Marker& m) const {
    Object::trace(m);
    for (XmlObject* n : items) m.mark(n);
}

// --- the library's helpers
// ------------------------------------------------------------------------

XmlObject* asXml(const Value& v) {
    return v.isObject() ? dynamic_cast<XmlObject*>(v.asObject()) : nullptr;
}

XmlListObject* asXmlList(const Value& v) {
    return v.isObject() ? dynamic_cast<XmlListObject*>(v.asObject()) : nullptr;
}

// Nodes belong to the machine's garbage-collected heap, which is why the links between them are
// plain pointers that nobody deletes. The caller fills in the name, value and parent.
XmlObject* XmlLibrary::newNode(Machine& m, XmlObject::Kind kind) {
    auto* n = m.heap().make<XmlObject>(xmlClass, xmlClass->prototype);
    n->kind = kind;
    n->setDynamic(false);
    return n;
}

XmlListObject* XmlLibrary::newList(Machine& m, std::vector<XmlObject*> items) {
    auto* l = m.heap().make<XmlListObject>(listClass, listClass->prototype);
    l->items = std::move(items);
    l->setDynamic(false);
    return l;
}

std::vector<XmlObject*> XmlLibrary::parse(Machine& m, const String& text) {
    XmlReader reader(m, *this, text);
    return reader.readNodes();
}

// An XML value is returned as the same object, not a copy, so changes through the result show in
// the original. A list must have exactly one item; an empty one is refused like a long one.
XmlObject* XmlLibrary::toXml(Machine& m, const Value& v) {
    if (XmlObject* x = asXml(v)) return x;
    if (XmlListObject* l = asXmlList(v)) {
        if (l->items.size() == 1) return l->items[0];
        m.throwError(ErrorType::TypeError, 1088,
                     "The markup in the document following the root element must be well-formed.");
    }
    // Null and undefined parse as empty text, which yields no nodes and so ends in the empty text
    // node below.
    const String text = v.isNullish() ? String() : *m.toString(v);
    std::vector<XmlObject*> nodes = parse(m, text);
    // All top-level nodes count, not only elements: "<a/><b/>" fails, and so does a comment beside
    // the root when comments are not ignored.
    if (nodes.size() > 1)
        m.throwError(ErrorType::TypeError, 1088,
                     "The markup in the document following the root element must be well-formed.");
    if (nodes.empty()) {
        XmlObject* t = newNode(m, XmlObject::Kind::Text);
        return t;
    }
    nodes[0]->parent = nullptr;
    return nodes[0];
}

// Accepts several top-level nodes where toXml allows one. An existing list comes back as the same
// object, and a node is wrapped without being copied.
XmlListObject* XmlLibrary::toXmlList(Machine& m, const Value& v) {
    if (XmlListObject* l = asXmlList(v)) return l;
    if (XmlObject* x = asXml(v)) return newList(m, {x});
    if (v.isNullish()) return newList(m);
    std::vector<XmlObject*> nodes = parse(m, *m.toString(v));
    for (XmlObject* n : nodes) n->parent = nullptr;
    return newList(m, std::move(nodes));
}

// A node without children has height 1 and attributes add nothing: in <a><b>t</b></a> the text is
// 1, b is 2 and a is 3.
int XmlLibrary::heightOf(const XmlObject* node) {
    int height = 0;
    for (const XmlObject* c : node->children) height = std::max(height, heightOf(c));
    return height + 1;
}

// The copy points to its new parent, but the parent does not yet list the copy; the caller has to
// insert it. Prefixes declared outside the copied subtree are not brought along, and toXmlString
// adds those declarations when it writes the copy.
XmlObject* XmlLibrary::deepCopy(Machine& m, const XmlObject* node, XmlObject* parent) {
    XmlObject* copy = newNode(m, node->kind);
    copy->copyNodeOf(*node);
    copy->parent = parent;
    for (const XmlObject* a : node->attributes) copy->attributes.push_back(deepCopy(m, a, copy));
    for (const XmlObject* c : node->children) copy->children.push_back(deepCopy(m, c, copy));
    return copy;
}

String XmlLibrary::toXmlString(const XmlObject* node, int indent) const {
    return toXmlString(node, indent, {});
}

// The list of written declarations is taken by value: each element extends its own copy and hands
// it to its children, so nothing declared in one branch is assumed in a sibling.
String XmlLibrary::toXmlString(const XmlObject* node, int indent, Declarations written) const {
    const String pad = settings.prettyPrinting ? String(indent, u' ') : String();
    switch (node->kind) {
        case XmlObject::Kind::Text:
            return pad +
                   escapeXml(settings.prettyPrinting ? trimmed(node->value) : node->value, false);
        case XmlObject::Kind::Attribute:
            return pad + escapeXml(node->value, true);
        case XmlObject::Kind::Comment:
            return pad + u"<!--" + node->value + u"-->";
        case XmlObject::Kind::ProcessingInstruction:
            return pad + u"<?" + node->name + u" " + node->value + u"?>";
        case XmlObject::Kind::Element:
            break;
    }
    // The element's own declarations, then any its name or its attributes' names need that the
    // text written so far does not declare (a subtree written alone, a namespace a script set).
    Declarations declarations = node->declarations;
    written.insert(written.end(), declarations.begin(), declarations.end());
    const auto need = [&](const String& prefix, const String& uri) {
        if (prefix == u"xml") return;
        // Searched from the back because inner declarations are appended after outer ones and
        // override them.
        const auto found = std::find_if(written.rbegin(), written.rend(),
                                        [&](const auto& d) { return d.first == prefix; });
        const String current = found == written.rend() ? String() : found->second;
        // An undeclared default namespace already means none, so an unprefixed element with no
        // namespace needs nothing at the top. Inside a parent written with xmlns="u" the current
        // value is "u", so the same element gets xmlns="" to undo it.
        if (current == uri && (found != written.rend() || prefix.empty())) return;
        declarations.emplace_back(prefix, uri);
        written.emplace_back(prefix, uri);
    };
    need(node->prefix, node->uri);
    // Unprefixed attributes are left out: asking for an empty prefix on their behalf would change
    // the default namespace of the element itself.
    for (const XmlObject* a : node->attributes)
        if (!a->prefix.empty()) need(a->prefix, a->uri);
    const String tag = node->prefix.empty() ? node->name : node->prefix + u":" + node->name;
    String out = pad + u"<" + tag;
    for (const auto& [prefix, uri] : declarations)
        out += (prefix.empty() ? String(u" xmlns") : u" xmlns:" + prefix) + u"=\"" +
               escapeXml(uri, true) + u"\"";
    for (const XmlObject* a : node->attributes)
        out += u" " + (a->prefix.empty() ? a->name : a->prefix + u":" + a->name) + u"=\"" +
               escapeXml(a->value, true) + u"\"";
    if (node->children.empty()) return out + u"/>";
    out += u">";
    // A lone text child stays on the same line as its tags, as in <a>t</a>; line breaks around it
    // would become part of the content.
    const bool oneText =
        node->children.size() == 1 && node->children[0]->kind == XmlObject::Kind::Text;
    if (oneText || !settings.prettyPrinting) {
        for (const XmlObject* c : node->children) out += toXmlString(c, 0, written);
        return out + u"</" + tag + u">";
    }
    // With other children each one starts a new line, indented one step further, and the end tag
    // lines up with the start tag. At an indent step of 2, b inside a is written with two spaces
    // before it.
    for (const XmlObject* c : node->children)
        out += u"\n" + toXmlString(c, indent + settings.prettyIndent, written);
    return out + u"\n" + pad + u"</" + tag + u">";
}

String XmlLibrary::toXmlString(const XmlListObject* list) const {
    String out;
    for (size_t i = 0; i < list->items.size(); ++i) {
        if (i > 0 && settings.prettyPrinting) out += u"\n";
        out += toXmlString(list->items[i]);
    }
    return out;
}

// Gives content where there is only content and markup otherwise. Content is returned unescaped,
// so <a>1 &lt; 2</a> reads as "1 < 2", while <a><b/></a> comes back as markup.
String XmlLibrary::toString(const XmlObject* node) const {
    if (node->kind == XmlObject::Kind::Text || node->kind == XmlObject::Kind::Attribute)
        return node->value;
    if (node->isElement() && node->hasSimpleContent()) return node->textContent();
    return toXmlString(node);
}

String XmlLibrary::toString(const XmlListObject* list) const {
    // A list reads as plain content if it holds no elements, or a single element with simple
    // content. An empty list passes the first test and gives an empty string; two elements give
    // markup even if each holds just text.
    const bool simple = std::all_of(list->items.begin(), list->items.end(),
                                    [](const XmlObject* n) { return !n->isElement(); }) ||
                        (list->items.size() == 1 && list->items[0]->hasSimpleContent());
    if (!simple) return toXmlString(list);
    String out;
    for (const XmlObject* n : list->items) out += toString(n);
    return out;
}

bool XmlLibrary::matches(Machine& m, const XmlObject* node, const Name& name) const {
    // Attributes and other nodes are kept strictly apart, so even a wildcard matches only the kind
    // that was asked for.
    if (name.attribute != (node->kind == XmlObject::Kind::Attribute)) return false;
    if (name.anyName) return true;
    // Past the wildcard test, text, comments and processing instructions drop out. The last have a
    // name as well, their target, which must not pass for an element's name.
    if (!name.attribute && !node->isElement()) return false;
    if (node->name != m.names().text(name.name)) return false;
    if (name.anyNamespace) return true;
    // A name may carry several candidate namespaces, and one that equals the node's is enough.
    for (NamespaceId ns : name.nss()) {
        // The public namespace is how an unqualified name arrives.
        const String& uri = m.names().isPublic(ns) ? (name.attribute ? String() : defaultNamespace)
                                                   : m.names().nsData(ns).uri;
        if (uri == node->uri) return true;
    }
    return false;
}

// Climbs from the node outward, so the nearest declaration wins. No value means the prefix is not
// declared at all, which callers must tell apart from one declared with an empty string.
std::optional<String> XmlLibrary::uriOf(const XmlObject* node, const String& prefix) {
    if (prefix == u"xml") return String(kXmlNamespace);
    for (const XmlObject* n = node; n; n = n->parent)
        for (const auto& [p, uri] : n->declarations)
            if (p == prefix) return uri;
    return std::nullopt;
}

std::vector<std::pair<String, String>> XmlLibrary::inScope(const XmlObject* node) {
    std::vector<std::pair<String, String>> out;
    // Collects from the inside out and skips a prefix that is already in the result, so a
    // redeclared prefix appears once, with its innermost value.
    for (const XmlObject* n = node; n; n = n->parent)
        for (const auto& d : n->declarations)
            if (std::none_of(out.begin(), out.end(),
                             [&](const auto& o) { return o.first == d.first; }))
                out.push_back(d);
    return out;
}

void XmlLibrary::descendants(Machine& m, const XmlObject* node, const Name& name,
                             std::vector<XmlObject*>& out) {
    for (XmlObject* c : node->children) {
        if (name.attribute) {
            for (XmlObject* a : c->attributes)
                if (matches(m, a, name)) out.push_back(a);
        } else if (name.anyName || matches(m, c, name)) {
            // The child is added before its own descendants are searched, which puts the results
            // in document order. They are appended to out, so a caller can gather from several
            // nodes into one vector.
            out.push_back(c);
        }
        descendants(m, c, name, out);
    }
}

// Escapes one character at a time, so the ampersands it adds are not escaped again. The attribute
// form escapes double quotes because toXmlString puts values between them; single quotes can stay
// as they are.
String escapeXml(const String& s, bool attribute) {
    String out;
    for (char16_t c : s) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                if (attribute)
                    out += c;
                else
                    out += u"&gt;";
                break;
            case u'"':
                if (attribute)
                    out += u"&quot;";
                else
                    out += c;
                break;
            case u'\t':
                // A conforming XML parser turns a literal tab or line break in an attribute value
                // into a space. Writing them as character references keeps them through a round
                // trip; in text they can stand as they are.
                if (attribute)
                    out += u"&#x9;";
                else
                    out += c;
                break;
            case u'\n':
                if (attribute)
                    out += u"&#xA;";
                else
                    out += c;
                break;
            case u'\r':
                if (attribute)
                    out += u"&#xD;";
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace swf::avm2
