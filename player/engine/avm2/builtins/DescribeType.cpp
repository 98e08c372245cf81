// describeType of the utils package: a class's or value's public members as an XML description
// (the usual subset: the type's attributes, its ancestors and interfaces, its variables,
// constants, accessors and methods with their parameters; no metadata).
#include <algorithm>

#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/XmlObject.h"

namespace swf::avm2 {
namespace {

// Builds the XML description of a value as plain text, piece by piece, and hands it to the script
// XML class at the end. describe tells apart null or undefined, a class object and any other
// value, then combines the type's own attributes with its ancestry and its public members. Members
// are read from the trait tables, with methods and declared types turned into text by helpers.
// Attribute values are escaped here, so callers pass raw names.
String attribute(const char* name, const String& value) {
    return u" " + fromUtf8(name) + u"=\"" + escapeXml(value, true) + u"\"";
}

String boolText(bool b) {
    return b ? u"true" : u"false";
}

// A declared type's name, "*" for none; a type that cannot be resolved is named "*" too
// rather than failing the whole description.
String typeName(Machine& m, AbcUnit* unit, uint32_t multiname) {
    // Multiname 0 means that no type was declared, and native methods have no unit to resolve a
    // name in.
    if (!unit || multiname == 0) return u"*";
    try {
        ClassObject* cls = m.resolveType(unit, multiname);
        return cls ? cls->qualifiedName : String(u"*");
    } catch (const ScriptException&) {
        return u"*";
    }
}

// Natively defined members point straight at a class; the others carry a multiname that has to be
// resolved in their unit.
String typeName(Machine& m, const TypeRef& type) {
    if (type.builtin) return type.builtin->qualifiedName;
    return typeName(m, type.unit, type.multiname);
}

// A method with a unit is described from its ABC signature. A native one has only a parameter
// count, so its parameters and return type are all "*" and none is marked optional.
String methodXml(Machine& m, const String& name, const Method& method) {
    String returnType = u"*";
    std::vector<std::pair<String, bool>> params;
    if (method.unit) {
        const MethodInfo& info = method.unit->abc.methods[method.index];
        returnType = typeName(m, method.unit, info.returnType);
        // The optional parameters are the last ones, one for each default value. With 3 parameters
        // and 1 default, required is 2 and only index 2 is optional. There must never be more
        // defaults than parameters, or this unsigned subtraction would wrap.
        const size_t required = info.paramTypes.size() - info.options.size();
        for (size_t i = 0; i < info.paramTypes.size(); ++i)
            params.push_back({typeName(m, method.unit, info.paramTypes[i]), i >= required});
    } else {
        for (uint32_t i = 0; i < method.declaredParams; ++i) params.push_back({u"*", false});
    }
    String out = u"<method" + attribute("name", name);
    if (method.declaringClass) out += attribute("declaredBy", method.declaringClass->qualifiedName);
    out += attribute("returnType", returnType);
    // Without parameters the tag closes itself and the method is finished.
    if (params.empty()) return out + u"/>";
    out += u">";
    // Parameter indexes in the description count from 1.
    for (size_t i = 0; i < params.size(); ++i)
        out += u"<parameter" + attribute("index", fromUtf8(std::to_string(i + 1))) +
               attribute("type", params[i].first) +
               attribute("optional", boolText(params[i].second)) + u"/>";
    return out + u"</method>";
}

// The public members of one trait table, sorted by kind and name.
String membersXml(Machine& m, const Traits& traits, ClassObject* owner) {
    // Each text is stored with a sort key: a digit for the kind, then the name. Variables and
    // constants share 1 and so are mixed by name, accessors use 2 and methods 3.
    std::vector<std::pair<String, String>> members;  // (sort key, text)
    for (const auto& [key, b] : traits.all()) {
        // The key packs the namespace in its upper 32 bits and the name's atom in the lower 32.
        // Everything outside the public namespace is left out.
        if (static_cast<NamespaceId>(key >> 32) != NameTable::kPublic) continue;
        const String name = m.names().text(static_cast<Atom>(key));
        switch (b.kind) {
            case Binding::Kind::Slot:
            case Binding::Kind::Const: {
                const char* tag = b.kind == Binding::Kind::Slot ? "variable" : "constant";
                // The slot table's type is preferred; the binding's own type is the fallback when
                // the slot number lies outside that table.
                const TypeRef& type =
                    b.slot < traits.slotInfo().size() ? traits.slotInfo()[b.slot].type : b.type;
                members.push_back({u"1" + name, u"<" + fromUtf8(tag) + attribute("name", name) +
                                                    attribute("type", typeName(m, type)) + u"/>"});
                break;
            }
            case Binding::Kind::Accessor: {
                const Method* half = b.getter ? b.getter : b.setter;
                // Stays "*" unless there is a getter with a unit, so a write-only or native
                // accessor shows no specific type.
                String type = u"*";
                if (b.getter && b.getter->unit)
                    type = typeName(m, b.getter->unit,
                                    b.getter->unit->abc.methods[b.getter->index].returnType);
                const String access = b.getter && b.setter ? u"readwrite"
                                      : b.getter           ? u"readonly"
                                                           : u"writeonly";
                // Either half can name the declaring class, with the getter preferred. If it names
                // none, the owner of the table is used.
                ClassObject* declaring =
                    half && half->declaringClass ? half->declaringClass : owner;
                members.push_back(
                    {u"2" + name, u"<accessor" + attribute("name", name) +
                                      attribute("access", access) + attribute("type", type) +
                                      attribute("declaredBy", declaring ? declaring->qualifiedName
                                                                        : String(u"*")) +
                                      u"/>"});
                break;
            }
            case Binding::Kind::Method:
                members.push_back({u"3" + name, methodXml(m, name, *b.method)});
                break;
        }
    }
    // Sorting makes the output independent of the order in which the trait table is walked.
    std::sort(members.begin(), members.end());
    String out;
    for (const auto& [sortKey, text] : members) out += text;
    return out;
}

// Lists the base classes from the nearest up to the root, then the interfaces.
String ancestryXml(ClassObject* cls) {
    String out;
    for (ClassObject* base = cls->base; base; base = base->base)
        out += u"<extendsClass" + attribute("type", base->qualifiedName) + u"/>";
    for (ClassObject* iface : cls->interfaces)
        out += u"<implementsInterface" + attribute("type", iface->qualifiedName) + u"/>";
    return out;
}

String describe(Machine& m, const Value& v) {
    // Handled first, because null and undefined have no class to describe. Undefined is named
    // "void".
    if (v.isNullish())
        return u"<type" + attribute("name", v.isNull() ? u"null" : u"void") +
               attribute("isDynamic", u"false") + attribute("isFinal", u"true") +
               attribute("isStatic", u"false") + u"/>";
    auto* asClass = v.isObject() ? dynamic_cast<ClassObject*>(v.asObject()) : nullptr;
    // A class object is described from two sides: its static members directly under the type, and
    // what its instances have, including their ancestry, inside the factory element.
    if (asClass) {
        return u"<type" + attribute("name", asClass->qualifiedName) + attribute("base", u"Class") +
               attribute("isDynamic", u"true") + attribute("isFinal", u"true") +
               attribute("isStatic", u"true") + u">" +
               u"<extendsClass type=\"Class\"/><extendsClass type=\"Object\"/>" +
               membersXml(m, asClass->staticTraits, asClass) + u"<factory" +
               attribute("type", asClass->qualifiedName) + u">" + ancestryXml(asClass) +
               membersXml(m, asClass->instanceTraits, asClass) + u"</factory></type>";
    }
    ClassObject* cls = m.classOf(v);
    // A number that passes the int type test is described as int, whatever class classOf reported
    // for it.
    if (v.isNumber() && m.isType(v, m.builtins().intClass)) cls = m.builtins().intClass;
    return u"<type" + attribute("name", cls->qualifiedName) +
           (cls->base ? attribute("base", cls->base->qualifiedName) : String()) +
           attribute("isDynamic", boolText(!cls->isSealed)) +
           attribute("isFinal", boolText(cls->isFinal)) + attribute("isStatic", u"false") + u">" +
           ancestryXml(cls) + membersXml(m, cls->instanceTraits, cls) + u"</type>";
}

}  // namespace

void installDescribeType(Machine& m) {
    m.defineBuiltin(m.names().ns(NamespaceKind::Package, u"flash.utils"),
                    m.names().atom("describeType"),
                    Value::object(m.newNativeFunction(
                        "describeType",
                        [](Machine& m, const Value&, std::span<const Value> args) {
                            const Value text = Value::string(describe(m, arg(args, 0)));
                            const Value xml = m.definitionByName(u"XML");
                            // If no XML class is defined, the caller gets the description as a
                            // plain string.
                            if (xml.isUndefined()) return text;
                            const Value xmlArgs[] = {text};
                            // XML is called as a function, not constructed, with the text as its
                            // one argument.
                            return m.call(xml, Value::null(), xmlArgs);
                        },
                        1)));
}

}  // namespace swf::avm2
