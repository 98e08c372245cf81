// The XML and XMLList classes: construction from markup, their common methods, and the
// settings XML.ignoreWhitespace, ignoreComments, ignoreProcessingInstructions, prettyPrinting
// and prettyIndent, and the namespaces of nodes.
#include <algorithm>

#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/XmlObject.h"

namespace swf::avm2 {

// The reference comes straight from m.xml with no check, so installXmlClasses, which creates the
// library, must have run before anything here is called.
XmlLibrary& xmlLibrary(Machine& m) {
    return *m.xml;
}

namespace {

using Kind = XmlObject::Kind;

// Receiver check for code that needs a real XML node. throwError leaves the function, so callers
// can use the result without testing it for null.
XmlObject* selfXml(Machine& m, const Value& self) {
    XmlObject* x = asXml(self);
    if (!x) m.throwError(ErrorType::TypeError, 1034, "Type Coercion failed: not an XML.");
    return x;
}

// The list counterpart of selfXml. itemsOf and single try asXml first and fall through to this, so
// a receiver that is neither class ends in this error, 1034.
XmlListObject* selfList(Machine& m, const Value& self) {
    XmlListObject* l = asXmlList(self);
    if (!l) m.throwError(ErrorType::TypeError, 1034, "Type Coercion failed: not an XMLList.");
    return l;
}

// The name an argument stands for: a QName by its namespace and local name; "*" any element,
// another string an element of the default namespace, "@x" an attribute of none.
Name nameArgument(Machine& m, const Value& v, bool attribute) {
    // The attribute flag is written again after qnameParts has filled the name, so for a QName the
    // caller's choice decides whether attributes or elements are meant.
    Name name;
    name.attribute = attribute;
    if (isQName(m, v)) {
        qnameParts(m, v, name);
        name.attribute = attribute;
        return name;
    }
    // A missing argument reads as "*", which is why elements() and descendants() called with no
    // argument select everything that the wildcard matches.
    String text = v.isUndefined() ? String(u"*") : *m.toString(v);
    // The "@" is stripped before the "*" test, so "@*" becomes the wildcard with the attribute
    // flag set. When the caller has already asked for an attribute, a leading "@" is left in place
    // as part of the name.
    if (!attribute && text.starts_with(u"@")) {
        name.attribute = true;
        text = text.substr(1);
    }
    // The wildcard leaves the name and single fields unset, so code that reads those fields has to
    // look at anyName and anyNamespace first, as setName does.
    if (text == u"*") {
        name.anyName = true;
        name.anyNamespace = true;
    } else {
        name.name = m.names().atom(text);
        name.useSingle = true;
        name.single = NameTable::kPublic;
    }
    return name;
}

// A Namespace object for `uri` written with `prefix`.
Value namespaceValue(Machine& m, const String& prefix, const String& uri) {
    return makeNamespace(m, m.names().ns(NamespaceKind::Namespace, uri), prefix);
}

// Keeps the order of the declarations and makes a new array each time, so a script that changes
// the result does not change the node's declarations.
Value namespaceArray(Machine& m, const std::vector<std::pair<String, String>>& declarations) {
    std::vector<Value> out;
    for (const auto& [prefix, uri] : declarations) out.push_back(namespaceValue(m, prefix, uri));
    return Value::object(m.newArray(std::move(out)));
}

// A Namespace argument (or anything naming a URI) as prefix and URI.
std::pair<std::optional<String>, String> namespaceArgument(Machine& m, const Value& v) {
    // A QName yields a URI but no prefix, and nullopt says so. That differs from an empty prefix,
    // which stands for the default namespace: declare searches for a prefix in the first case and
    // binds the empty one in the second.
    if (isQName(m, v)) {
        Name n;
        qnameParts(m, v, n);
        return {std::nullopt, n.anyNamespace ? String() : m.names().nsData(n.single).uri};
    }
    return {namespacePrefixOf(v), namespaceUriOf(m, v)};
}

// Declares `uri` on `x` under `prefix` unless a declaration in scope already gives it that
// prefix; a namespace without a prefix takes the one it is declared under in scope, or none.
String declare(XmlObject* x, const std::optional<String>& prefix, const String& uri) {
    // Without a prefix this is only a search: nothing is added to the declarations, and a URI that
    // is not in scope gives the empty prefix.
    if (!prefix) {
        for (const auto& [p, u] : XmlLibrary::inScope(x))
            if (u == uri) return p;
        return String();
    }
    // uriOf gives an optional, so an undeclared prefix differs from every URI, even the empty one,
    // and is declared. If x itself binds "a" to "urn:1" and "urn:2" is asked for, the old pair is
    // erased first, so x holds at most one pair per prefix from here. If the binding is an
    // ancestor's, x gets its own pair that hides it, and the ancestor is left as it was.
    if (XmlLibrary::uriOf(x, *prefix) != uri) {
        std::erase_if(x->declarations, [&](const auto& d) { return d.first == *prefix; });
        x->declarations.emplace_back(*prefix, uri);
    }
    return *prefix;
}

// For an attribute name, the node's own attributes are put in the result first, then the library's
// walk appends what it finds to the same vector. Attributes are held apart from children, so they
// need this pass of their own.
std::vector<XmlObject*> descendantsOf(Machine& m, XmlObject* node, const Name& name) {
    std::vector<XmlObject*> out;
    if (name.attribute)
        for (XmlObject* a : node->attributes)
            if (xmlLibrary(m).matches(m, a, name)) out.push_back(a);
    xmlLibrary(m).descendants(m, node, name, out);
    return out;
}

// The items a method works on: an XML is a list of one.
std::vector<XmlObject*> itemsOf(Machine& m, const Value& self) {
    // The vector is returned by value, so callers can loop over it while name matching or string
    // conversion runs without depending on the list staying unchanged. The nodes themselves are
    // shared, not copied.
    if (XmlObject* x = asXml(self)) return {x};
    return selfList(m, self)->items;
}

// Wraps the nodes in a new XMLList without copying them, so changing a node through the result
// changes the tree it was found in.
Value listOf(Machine& m, std::vector<XmlObject*> items) {
    return Value::object(xmlLibrary(m).newList(m, std::move(items)));
}

// The one item of a list that a method of single nodes is called on.
XmlObject* single(Machine& m, const Value& self, const char* method) {
    // An XML passes through at once; a list must hold exactly one item. An empty list and a list
    // of two fail alike with error 1086, whose text names the script method given in `method`.
    if (XmlObject* x = asXml(self)) return x;
    XmlListObject* l = selfList(m, self);
    if (l->items.size() != 1)
        m.throwError(
            ErrorType::TypeError, 1086,
            std::string("The ") + method + " method only works on lists containing one item.");
    return l->items[0];
}

// Fills an already allocated node from another one. Everything goes through a deep copy, so `from`
// keeps its own attributes and children and the two trees share no nodes.
void copyInto(Machine& m, XmlObject* self, const XmlObject* from) {
    XmlObject* copy = xmlLibrary(m).deepCopy(m, from, nullptr);
    self->copyNodeOf(*copy);
    self->attributes = copy->attributes;
    self->children = copy->children;
    // The copied attributes and children still point to the temporary copy as their parent. They
    // must point to self, or parent(), namespace lookup and the loop check in appendTo would climb
    // to the wrong node.
    for (XmlObject* a : self->attributes) a->parent = self;
    for (XmlObject* c : self->children) c->parent = self;
}

// Adds a value to the end of parent's children: a list item by item, a single XML as it is, and
// anything else as a new text node holding its string form. A parent that is not an element is
// left unchanged without an error.
void appendTo(Machine& m, XmlObject* parent, const Value& v) {
    if (!parent->isElement()) return;
    auto adopt = [&](XmlObject* n) {
        // A node appended inside itself would make the tree a loop.
        int depth = 0;
        // The climb starts at parent itself, so appending a node to itself is caught as well as
        // appending one of its ancestors.
        for (const XmlObject* up = parent; up; up = up->parent, ++depth)
            if (up == n)
                m.throwError(ErrorType::TypeError, 1118, "Illegal cyclical loop between nodes.");
        // After the climb, depth counts parent and all its ancestors: 3 when parent is a
        // grandchild of the root. Adding the height of the new subtree bounds the deepest chain
        // that would result. Both checks come before any link is changed, so a refused node stays
        // where it was.
        if (depth + XmlLibrary::heightOf(n) > XmlLibrary::kMaxDepth)
            m.throwError(ErrorType::MemoryError, 1000, "The system is out of memory.");
        if (n->kind == Kind::Attribute) n = xmlLibrary(m).deepCopy(m, n, nullptr);
        if (n->parent && n->parent != parent) std::erase(n->parent->children, n);
        n->parent = parent;
        parent->children.push_back(n);
    };
    if (XmlListObject* l = asXmlList(v)) {
        // Loops over a copy of the items, so moving nodes cannot disturb the iteration. Items are
        // adopted one at a time: if a later one throws, the earlier ones are already attached.
        for (XmlObject* n : std::vector<XmlObject*>(l->items)) adopt(n);
    } else if (XmlObject* x = asXml(v)) {
        adopt(x);
    } else {
        XmlObject* t = xmlLibrary(m).newNode(m, Kind::Text);
        t->value = *m.toString(v);
        adopt(t);
    }
}

String kindName(Kind k) {
    switch (k) {
        case Kind::Element:
            return u"element";
        case Kind::Text:
            return u"text";
        case Kind::Attribute:
            return u"attribute";
        case Kind::Comment:
            return u"comment";
        case Kind::ProcessingInstruction:
            return u"processing-instruction";
    }
    // Reached only for a value outside the listed kinds; it gives the function a result on every
    // path.
    return u"text";
}

// Methods both classes have: on an XML they see one item.
void addListMethods(Machine& m, ClassObject* cls) {
    // Gathers the direct children of every item in item order. Attributes are stored separately
    // and are not included.
    m.addMethod(cls, "children", [](Machine& m, const Value& self, std::span<const Value>) {
        std::vector<XmlObject*> out;
        for (XmlObject* x : itemsOf(m, self))
            out.insert(out.end(), x->children.begin(), x->children.end());
        return listOf(m, std::move(out));
    });
    m.addMethod(
        cls, "child",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            const Value which = arg(args, 0);
            std::vector<XmlObject*> out;
            for (XmlObject* x : itemsOf(m, self)) {
                // A number picks by position within each item, not within the combined result:
                // child(0) on a list of three elements gives up to three nodes. The fraction is
                // dropped, so 2.9 means index 2. Negative, NaN and too large indexes add nothing.
                // A string such as "0" is not a number here and is taken as a name.
                if (which.isNumber()) {
                    const double i = which.asNumber();
                    if (i >= 0 && i < x->children.size())
                        out.push_back(x->children[static_cast<size_t>(i)]);
                    continue;
                }
                const Name name = nameArgument(m, which, false);
                for (XmlObject* c : x->children)
                    if (xmlLibrary(m).matches(m, c, name)) out.push_back(c);
            }
            return listOf(m, std::move(out));
        },
        1);
    // Unlike child, this also demands an element, so text and comments stay out even when the name
    // is "*".
    m.addMethod(cls, "elements", [](Machine& m, const Value& self, std::span<const Value> args) {
        const Name name = nameArgument(m, arg(args, 0), false);
        std::vector<XmlObject*> out;
        for (XmlObject* x : itemsOf(m, self))
            for (XmlObject* c : x->children)
                if (c->isElement() && xmlLibrary(m).matches(m, c, name)) out.push_back(c);
        return listOf(m, std::move(out));
    });
    m.addMethod(
        cls, "attribute",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // Passing true makes a plain "id" mean an attribute, with no "@" needed.
            const Name name = nameArgument(m, arg(args, 0), true);
            std::vector<XmlObject*> out;
            for (XmlObject* x : itemsOf(m, self))
                for (XmlObject* a : x->attributes)
                    if (xmlLibrary(m).matches(m, a, name)) out.push_back(a);
            return listOf(m, std::move(out));
        },
        1);
    m.addMethod(cls, "attributes", [](Machine& m, const Value& self, std::span<const Value>) {
        std::vector<XmlObject*> out;
        for (XmlObject* x : itemsOf(m, self))
            out.insert(out.end(), x->attributes.begin(), x->attributes.end());
        return listOf(m, std::move(out));
    });
    m.addMethod(cls, "descendants", [](Machine& m, const Value& self, std::span<const Value> args) {
        const Name name = nameArgument(m, arg(args, 0), false);
        std::vector<XmlObject*> out;
        // Results are joined item by item. If a list holds both a node and one of its ancestors,
        // nodes below both are added once for each, as no duplicates are removed.
        for (XmlObject* x : itemsOf(m, self)) {
            auto found = descendantsOf(m, x, name);
            out.insert(out.end(), found.begin(), found.end());
        }
        return listOf(m, std::move(out));
    });
    // Takes direct text children only; text deeper in the tree is not collected.
    m.addMethod(cls, "text", [](Machine& m, const Value& self, std::span<const Value>) {
        std::vector<XmlObject*> out;
        for (XmlObject* x : itemsOf(m, self))
            for (XmlObject* c : x->children)
                if (c->kind == Kind::Text) out.push_back(c);
        return listOf(m, std::move(out));
    });
    m.addMethod(cls, "hasSimpleContent", [](Machine& m, const Value& self, std::span<const Value>) {
        const auto items = itemsOf(m, self);
        // A single item answers for itself. Any other list is simple when none of its items is an
        // element, so an empty list is simple, two text nodes are simple, and a text node beside
        // an element is not.
        if (items.size() == 1) return Value::boolean(items[0]->hasSimpleContent());
        return Value::boolean(std::none_of(items.begin(), items.end(),
                                           [](const XmlObject* x) { return x->isElement(); }));
    });
    m.addMethod(
        cls, "hasComplexContent", [](Machine& m, const Value& self, std::span<const Value>) {
            const auto items = itemsOf(m, self);
            // The single item must also be an element, so a lone text node or attribute is never
            // complex. For other sizes one element is enough, which makes an empty list not
            // complex, the opposite of hasSimpleContent.
            if (items.size() == 1)
                return Value::boolean(items[0]->isElement() && !items[0]->hasSimpleContent());
            return Value::boolean(std::any_of(items.begin(), items.end(),
                                              [](const XmlObject* x) { return x->isElement(); }));
        });
    m.addMethod(cls, "toXMLString", [](Machine& m, const Value& self, std::span<const Value>) {
        // The library has separate overloads for a node and a list, so the receiver's type is
        // settled here. A list is passed whole, not reduced to its items.
        if (XmlObject* x = asXml(self)) return Value::string(xmlLibrary(m).toXmlString(x));
        return Value::string(xmlLibrary(m).toXmlString(selfList(m, self)));
    });
    m.addMethod(cls, "toString", [](Machine& m, const Value& self, std::span<const Value>) {
        if (XmlObject* x = asXml(self)) return Value::string(xmlLibrary(m).toString(x));
        return Value::string(xmlLibrary(m).toString(selfList(m, self)));
    });
    m.addMethod(cls, "valueOf",
                [](Machine&, const Value& self, std::span<const Value>) { return self; });
    m.addMethod(cls, "copy", [](Machine& m, const Value& self, std::span<const Value>) {
        // The null parent makes each copy the root of its own tree, so parent() on a copied child
        // finds nothing. For a list, every item is copied separately into a new list.
        if (XmlObject* x = asXml(self)) return Value::object(xmlLibrary(m).deepCopy(m, x, nullptr));
        std::vector<XmlObject*> out;
        for (XmlObject* x : selfList(m, self)->items)
            out.push_back(xmlLibrary(m).deepCopy(m, x, nullptr));
        return listOf(m, std::move(out));
    });
    // Methods of single nodes: a list of one answers for its item.
    m.addMethod(cls, "name", [](Machine& m, const Value& self, std::span<const Value>) {
        const XmlObject* x = single(m, self, "name");
        // Text and comments have no name and give null. Attributes and processing instructions go
        // on to makeQName like elements.
        if (x->kind == Kind::Text || x->kind == Kind::Comment) return Value::null();
        return makeQName(m, x->uri, x->name);
    });
    m.addMethod(cls, "localName", [](Machine& m, const Value& self, std::span<const Value>) {
        const XmlObject* x = single(m, self, "localName");
        if (x->kind == Kind::Text || x->kind == Kind::Comment) return Value::null();
        return Value::string(x->name);
    });
    // setName(name): a QName sets the namespace too; setLocalName keeps it.
    m.addMethod(
        cls, "setName",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "setName");
            // Text and comments have no name to set, so the call does nothing and raises no error.
            if (x->kind == Kind::Text || x->kind == Kind::Comment) return Value();
            const Name n = nameArgument(m, arg(args, 0), x->kind == Kind::Attribute);
            // A wildcard carries no name atom to look up, so "*" is stored literally.
            x->name = n.anyName ? String(u"*") : m.names().text(n.name);
            // Only a QName touches the namespace; after a plain string the node keeps its URI and
            // prefix. The prefix is looked up with nullopt, so an element takes one already in
            // scope for the URI or none, and no declaration is added. An attribute's prefix is
            // cleared.
            if (isQName(m, arg(args, 0))) {
                x->uri = n.anyNamespace ? String() : m.names().nsData(n.single).uri;
                x->prefix = x->isElement() ? declare(x, std::nullopt, x->uri) : String();
            }
            return Value();
        },
        1);
    m.addMethod(
        cls, "setLocalName",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "setLocalName");
            if (x->kind != Kind::Text && x->kind != Kind::Comment)
                x->name = isQName(m, arg(args, 0))
                              ? m.names().text(nameArgument(m, arg(args, 0), false).name)
                              : *m.toString(arg(args, 0));
            return Value();
        },
        1);
    m.addMethod(cls, "nodeKind", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::string(kindName(single(m, self, "nodeKind")->kind));
    });
    m.addMethod(
        cls, "appendChild",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "appendChild");
            // appendTo does nothing when x is not an element, yet x is still returned, so script
            // calls can be chained either way.
            appendTo(m, x, arg(args, 0));
            return Value::object(x);
        },
        1);
    // namespace(): the node's own; namespace(prefix): the one that prefix stands for here.
    m.addMethod(cls, "namespace", [](Machine& m, const Value& self, std::span<const Value> args) {
        const XmlObject* x = single(m, self, "namespace");
        if (x->kind == Kind::Text || x->kind == Kind::Comment) return Value::null();
        // Declarations are looked up from an element, so for any other kind of node the search
        // starts at its parent.
        const XmlObject* scope = x->isElement() ? x : x->parent;
        if (!args.empty()) {
            // A prefix that is not in scope gives an empty Value, not null, which is the answer
            // for text and comments.
            const String prefix = *m.toString(args[0]);
            const auto uri = XmlLibrary::uriOf(scope, prefix);
            return uri ? namespaceValue(m, prefix, *uri) : Value();
        }
        return namespaceValue(m, x->prefix, x->uri);
    });
    m.addMethod(
        cls, "namespaceDeclarations", [](Machine& m, const Value& self, std::span<const Value>) {
            // Lists just what is declared on this node; inScopeNamespaces also takes in what the
            // ancestors declare.
            return namespaceArray(m, single(m, self, "namespaceDeclarations")->declarations);
        });
    m.addMethod(
        cls, "inScopeNamespaces", [](Machine& m, const Value& self, std::span<const Value>) {
            const XmlObject* x = single(m, self, "inScopeNamespaces");
            auto all = XmlLibrary::inScope(x->isElement() ? x : x->parent);
            // Adds an empty prefix with an empty URI when no default namespace is in scope. With
            // only "a" bound to "urn:a" the result has two entries; with a default namespace
            // declared, nothing is added.
            if (std::none_of(all.begin(), all.end(), [](const auto& d) { return d.first.empty(); }))
                all.emplace_back(String(), String());
            return namespaceArray(m, all);
        });
    m.addMethod(
        cls, "addNamespace",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "addNamespace");
            if (x->isElement()) {
                const auto [prefix, uri] = namespaceArgument(m, arg(args, 0));
                // A namespace without a prefix is ignored, as there is nothing to bind it to. With
                // a prefix, declare replaces this element's own binding if that prefix stood for
                // another URI.
                if (prefix) declare(x, prefix, uri);
            }
            return Value::object(x);
        },
        1);
    m.addMethod(
        cls, "removeNamespace",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "removeNamespace");
            // Only the URI of the argument counts; its prefix is dropped, so all prefixes bound to
            // that URI are candidates for removal.
            const String uri = namespaceArgument(m, arg(args, 0)).second;
            // A namespace the element's own name or attributes are in stays declared.
            const auto used = [&](const String& prefix) {
                if (x->prefix == prefix && x->uri == uri) return true;
                return std::any_of(x->attributes.begin(), x->attributes.end(),
                                   [&](const XmlObject* a) { return a->prefix == prefix; });
            };
            // Works on this node's own declarations; those of ancestors stay. If "a" and "b" are
            // both bound to the URI, the element is named a:item and no attribute uses "b", then
            // "b" goes and "a" stays.
            std::erase_if(x->declarations,
                          [&](const auto& d) { return d.second == uri && !used(d.first); });
            return Value::object(x);
        },
        1);
    m.addMethod(
        cls, "setNamespace",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            XmlObject* x = single(m, self, "setNamespace");
            if (x->kind != Kind::Element && x->kind != Kind::Attribute) return Value();
            const auto [prefix, uri] = namespaceArgument(m, arg(args, 0));
            x->uri = uri;
            // An attribute's prefix has to be declared on the element that owns it, so the
            // declaration goes to the parent. A detached attribute has no such element and just
            // keeps the given prefix, or an empty one.
            XmlObject* holder = x->isElement() ? x : x->parent;
            x->prefix = holder ? declare(holder, prefix, uri) : prefix.value_or(String());
            return Value();
        },
        1);
}

// Adds a getter and setter pair for one boolean setting. The member pointer is captured by value,
// so it outlives this call. The receiver is not used: the value lives in the machine's XmlLibrary
// and is shared by all XML code on that machine.
void addSetting(Machine& m, ClassObject* xml, const char* name, bool XmlSettings::*field) {
    m.addGetter(
        xml, name,
        [field](Machine& m, const Value&, std::span<const Value>) {
            return Value::boolean(xmlLibrary(m).settings.*field);
        },
        true);
    m.addSetter(
        xml, name,
        [field](Machine& m, const Value&, std::span<const Value> args) {
            xmlLibrary(m).settings.*field = m.toBoolean(arg(args, 0));
            return Value();
        },
        true);
}

}  // namespace

// Does the work of the descendants operator with a Name that is already resolved. The type is
// tested first so that a wrong operand gives error 1016 with its class name; otherwise itemsOf
// would throw the general 1034.
Value xmlDescendants(Machine& m, const Value& object, const Name& name) {
    if (!asXml(object) && !asXmlList(object))
        m.throwError(
            ErrorType::TypeError, 1016,
            "Descendants operator (..) not supported on type " + toUtf8(m.className(object)) + ".");
    std::vector<XmlObject*> out;
    for (XmlObject* x : itemsOf(m, object)) {
        auto found = descendantsOf(m, x, name);
        out.insert(out.end(), found.begin(), found.end());
    }
    return listOf(m, std::move(out));
}

void installXmlClasses(Machine& m) {
    // The library must exist before the rest: the classes are stored in it, and the native methods
    // reach it through xmlLibrary when they run.
    m.xml = std::make_unique<XmlLibrary>();
    XmlLibrary& lib = *m.xml;
    ClassObject* object = m.builtins().objectClass;
    lib.xmlClass = m.defineBuiltinClass("", "XML", object, BuiltinType::None, true);
    lib.listClass = m.defineBuiltinClass("", "XMLList", object, BuiltinType::None, true);
    lib.xmlClass->isFinal = lib.listClass->isFinal = true;
    // Allocation only makes an empty object of the right C++ type with the class's prototype. The
    // instanceInit set below fills it from the constructor argument.
    lib.xmlClass->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<XmlObject>(cls, cls->prototype);
    };
    lib.listClass->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<XmlListObject>(cls, cls->prototype);
    };
    lib.xmlClass->instanceInit = m.nativeMethod(
        "XML",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // `new XML(x)` fills self with a deep copy, so the new object is independent of x.
            // Calling XML(x) as a function instead returns what toXml gives, with no copy made
            // here.
            copyInto(m, selfXml(m, self), xmlLibrary(m).toXml(m, arg(args, 0)));
            return Value();
        },
        1);
    lib.xmlClass->instanceInit->declaringClass = lib.xmlClass;
    lib.listClass->instanceInit = m.nativeMethod(
        "XMLList",
        [](Machine& m, const Value& self, std::span<const Value> args) {
            // Copies the vector of items but not the nodes, so the new list can grow or shrink by
            // itself while its nodes are the same ones the source list holds.
            selfList(m, self)->items = xmlLibrary(m).toXmlList(m, arg(args, 0))->items;
            return Value();
        },
        1);
    lib.listClass->instanceInit->declaringClass = lib.listClass;
    lib.xmlClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        return Value::object(xmlLibrary(m).toXml(m, arg(args, 0)));
    };
    lib.listClass->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        return Value::object(xmlLibrary(m).toXmlList(m, arg(args, 0)));
    };
    // The same natives serve both classes, since each one looks at the type of its receiver when
    // called. What differs, length and parent, is added separately below.
    addListMethods(m, lib.xmlClass);
    addListMethods(m, lib.listClass);
    m.addMethod(lib.xmlClass, "length",
                [](Machine&, const Value&, std::span<const Value>) { return Value::integer(1); });
    m.addMethod(lib.listClass, "length", [](Machine& m, const Value& self, std::span<const Value>) {
        return Value::integer(static_cast<int32_t>(selfList(m, self)->items.size()));
    });
    m.addMethod(lib.xmlClass, "parent", [](Machine&, const Value& self, std::span<const Value>) {
        const XmlObject* x = asXml(self);
        // The root of a tree has no parent and gives an empty Value rather than null.
        return x && x->parent ? Value::object(x->parent) : Value();
    });
    m.addMethod(lib.listClass, "parent", [](Machine& m, const Value& self, std::span<const Value>) {
        const auto& items = selfList(m, self)->items;
        if (items.empty()) return Value();
        // A list has a parent only if all its items share one. The first item's parent is the
        // reference; one item with another parent, an empty list or items that are all roots give
        // an empty Value.
        XmlObject* p = items[0]->parent;
        for (const XmlObject* x : items)
            if (x->parent != p) return Value();
        return p ? Value::object(p) : Value();
    });
    addSetting(m, lib.xmlClass, "ignoreComments", &XmlSettings::ignoreComments);
    addSetting(m, lib.xmlClass, "ignoreProcessingInstructions",
               &XmlSettings::ignoreProcessingInstructions);
    addSetting(m, lib.xmlClass, "ignoreWhitespace", &XmlSettings::ignoreWhitespace);
    addSetting(m, lib.xmlClass, "prettyPrinting", &XmlSettings::prettyPrinting);
    m.addGetter(
        lib.xmlClass, "prettyIndent",
        [](Machine& m, const Value&, std::span<const Value>) {
            return Value::integer(xmlLibrary(m).settings.prettyIndent);
        },
        true);
    m.addSetter(
        lib.xmlClass, "prettyIndent",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The indent is kept within 0 to 32 when it is stored, so readers of the setting need
            // no check: -3 is stored as 0 and 40 as 32.
            xmlLibrary(m).settings.prettyIndent = std::clamp(m.toInt32(arg(args, 0)), 0, 32);
            return Value();
        },
        true);
}

}  // namespace swf::avm2
