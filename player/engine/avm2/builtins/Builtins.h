#pragma once
// The built-in library: what the machine's classes are made of and the helpers the interpreter
// needs from it (namespaces and qualified names as values, boxing, instanceof).
#include "avm2/Machine.h"

namespace swf::avm2 {

// Installs every built-in class and function into `m` (called once by the Machine).
void installCoreLibrary(Machine& m);
void installObjectClasses(Machine& m);
void installPrimitiveClasses(Machine& m);
void installStringClass(Machine& m);
void installArrayClass(Machine& m);
void installMathClass(Machine& m);
void installDateClass(Machine& m);
void installErrorClasses(Machine& m);
void installGlobalFunctions(Machine& m);
void installDisplayClasses(Machine& m);
void installRegExpClass(Machine& m);
void installJsonClass(Machine& m);
void installQNameClass(Machine& m);
void installProxyClass(Machine& m);
void installDictionaryClass(Machine& m);
void installDataInterfaces(Machine& m);
void installByteArrayClass(Machine& m);
void installClassAliasFunctions(Machine& m);
void installVectorClass(Machine& m);
void installDescribeType(Machine& m);
void installTimerFunctions(Machine& m);
void installXmlClasses(Machine& m);

Value makeNamespace(Machine& m, NamespaceId ns, std::optional<String> prefix = std::nullopt);
// The prefix of a Namespace object, when it has one.
std::optional<String> namespacePrefixOf(const Value& v);
// The URI of a Namespace object, or of anything else its text.
String namespaceUriOf(Machine& m, const Value& v);
NamespaceId namespaceIdOf(Machine& m, const Value& v);
bool isQName(Machine& m, const Value& v);
void qnameParts(Machine& m, const Value& v, Name& name);
// A QName of `uri` (nullopt: any namespace) and `localName`.
Value makeQName(Machine& m, std::optional<String> uri, const String& localName);
Object* boxPrimitive(Machine& m, const Value& v);
void buildScopeTraits(Machine& m, AbcUnit& unit, Traits& traits,
                      const std::vector<TraitInfo>& infos);
bool instanceOf(Machine& m, const Value& v, const Value& type);

// A native function scripts find by name in `package` ("" for the global package).
void defineLibraryFunction(Machine& m, const char* package, const char* name, NativeFunction fn,
                           uint32_t length);

// Whether `v` is a function (a closure, a method closure or a native function).
inline bool isFunction(const Value& v) {
    return v.isObject() && dynamic_cast<FunctionObject*>(v.asObject());
}

// Argument helpers for native functions.
inline Value arg(std::span<const Value> args, size_t i) {
    return i < args.size() ? args[i] : Value();
}

}  // namespace swf::avm2
