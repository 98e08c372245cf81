#pragma once
// E4X values: an XML node (element, text, attribute, comment or processing instruction) with its
// parent, attributes and children, and an XMLList, an ordered list of nodes. Both answer names
// themselves: `x.item` lists the child elements named item, `x.@id` the attributes named id,
// `*` any of them; a list answers the union over its items.
//
// Names are namespace-aware: an element or attribute has a local name and a namespace URI (empty:
// none), resolved from the xmlns declarations in scope when markup is read. An unqualified name
// picks elements of the default namespace (`default xml namespace`, none unless a script sets
// it) and attributes of no namespace; a qualified one (ns::item, a QName) picks by URI; `*::`
// any.
#include <optional>
#include <vector>

#include "avm2/Machine.h"

namespace swf::avm2 {

class XmlListObject;

// The XML class's settings (XML.ignoreWhitespace and friends), one set per machine.
struct XmlSettings {
    bool ignoreComments = true;
    bool ignoreProcessingInstructions = true;
    bool ignoreWhitespace = true;
    bool prettyPrinting = true;
    int prettyIndent = 2;
};

class XmlObject : public Object {
public:
    enum class Kind : uint8_t { Element, Text, Attribute, Comment, ProcessingInstruction };
    using Object::Object;

    Kind kind = Kind::Text;
    String name;    // the local name of elements, attributes and processing instructions
    String uri;     // the namespace of an element or attribute; empty: none
    String prefix;  // the prefix it was written with, kept for writing it back
    String value;   // text, attributes, comments and processing instructions
    // The namespaces an element declares (xmlns="..." and xmlns:p="..."): prefix, URI.
    std::vector<std::pair<String, String>> declarations;
    XmlObject* parent = nullptr;
    std::vector<XmlObject*> attributes;
    std::vector<XmlObject*> children;

    bool isElement() const { return kind == Kind::Element; }
    // Takes `from`'s kind, names, declarations and value; not its parent, attributes or children.
    void copyNodeOf(const XmlObject& from);
    bool hasSimpleContent() const;
    // The text of a node with simple content: its text children joined.
    String textContent() const;

    bool getIndex(Machine&, uint32_t i, Value& out) override;
    bool hasIndex(uint32_t i) const override { return i == 0; }
    std::optional<Value> interceptGet(Machine& m, const Name& name) override;
    bool interceptSet(Machine& m, const Name& name, const Value& v) override;
    std::optional<bool> interceptHas(Machine& m, const Name& name) override;
    void trace(Marker& m) const override;
};

class XmlListObject : public Object {
public:
    using Object::Object;

    std::vector<XmlObject*> items;

    bool getIndex(Machine&, uint32_t i, Value& out) override;
    bool setIndex(Machine& m, uint32_t i, const Value& v) override;
    bool hasIndex(uint32_t i) const override { return i < items.size(); }
    std::optional<Value> interceptGet(Machine& m, const Name& name) override;
    bool interceptSet(Machine& m, const Name& name, const Value& v) override;
    std::optional<bool> interceptHas(Machine& m, const Name& name) override;
    uint32_t nextEnumerable(uint32_t cursor) const override;
    Value enumerableName(Machine& m, uint32_t cursor) const override;
    Value enumerableValue(uint32_t cursor) const override;
    void trace(Marker& m) const override;
};

// What the XML library needs from the machine: its classes and settings (XmlClass.cpp).
struct XmlLibrary {
    // How deep a tree may nest: the reader, the writer and the copies walk it recursively, so
    // markup or a script nesting nodes without end gets an error instead of taking the stack.
    static constexpr int kMaxDepth = 512;
    static int heightOf(const XmlObject* node);

    ClassObject* xmlClass = nullptr;
    ClassObject* listClass = nullptr;
    XmlSettings settings;
    // `default xml namespace`: what an unqualified element name means, and the namespace of
    // markup read without a declaration of its own.
    String defaultNamespace;

    XmlObject* newNode(Machine& m, XmlObject::Kind kind);
    XmlListObject* newList(Machine& m, std::vector<XmlObject*> items = {});
    // Parses markup into its top-level nodes; a damaged document throws the format's TypeError.
    std::vector<XmlObject*> parse(Machine& m, const String& text);
    // A value as XML (XML(value)): a node stays itself, a list of one gives its item, anything
    // else is parsed from its string (one root at most).
    XmlObject* toXml(Machine& m, const Value& v);
    XmlListObject* toXmlList(Machine& m, const Value& v);
    XmlObject* deepCopy(Machine& m, const XmlObject* node, XmlObject* parent);
    String toXmlString(const XmlObject* node, int indent = 0) const;
    String toXmlString(const XmlListObject* list) const;
    String toString(const XmlObject* node) const;
    String toString(const XmlListObject* list) const;
    // Whether `node` is what `name` picks: element or attribute by local name and namespace, or
    // any with `*`.
    bool matches(Machine& m, const XmlObject* node, const Name& name) const;
    // The URI `prefix` ("" for the default namespace) stands for at `node`, by the declarations of
    // the node and the elements around it; none when nothing declares it.
    static std::optional<String> uriOf(const XmlObject* node, const String& prefix);
    // Every namespace declared at `node` or around it, the nearest declaration of each prefix.
    static std::vector<std::pair<String, String>> inScope(const XmlObject* node);

    void descendants(Machine& m, const XmlObject* node, const Name& name,
                     std::vector<XmlObject*>& out);

private:
    // Prefixes and URIs declared by the text written around a node so far.
    using Declarations = std::vector<std::pair<String, String>>;
    String toXmlString(const XmlObject* node, int indent, Declarations written) const;
};

// The machine's XML library, installed with the core library.
XmlLibrary& xmlLibrary(Machine& m);
// Markup for text or an attribute value; attribute values also keep their tabs and line ends.
String escapeXml(const String& s, bool attribute);
XmlObject* asXml(const Value& v);
XmlListObject* asXmlList(const Value& v);
// The `..` operator: the descendants of an XML or of each item of an XMLList that `name` picks;
// anything else is a TypeError.
Value xmlDescendants(Machine& m, const Value& object, const Name& name);

}  // namespace swf::avm2
