// flash.net's registerClassAlias and getClassByAlias, over the machine's alias table (which the
// object encodings read).
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

[[noreturn]] void nullParameter(Machine& m, const char* name) {
    m.throwError(ErrorType::TypeError, 2007,
                 std::string("Parameter ") + name + " must be non-null.");
}

// An alias of no characters is refused like a missing one: it is what the encodings write for
// a class without an alias.
String aliasName(Machine& m, const Value& v) {
    if (v.isNullish()) nullParameter(m, "aliasName");
    String alias = *m.toString(v);
    if (alias.empty()) nullParameter(m, "aliasName");
    return alias;
}

}  // namespace

void installClassAliasFunctions(Machine& m) {
    defineLibraryFunction(
        m, "flash.net", "registerClassAlias",
        [](Machine& m, const Value&, std::span<const Value> args) {
            const String alias = aliasName(m, arg(args, 0));
            const Value classObject = arg(args, 1);
            if (classObject.isNullish()) nullParameter(m, "classObject");
            const Value coerced = m.coerce(classObject, m.builtins().classClass);
            auto* cls =
                coerced.isObject() ? dynamic_cast<ClassObject*>(coerced.asObject()) : nullptr;
            if (!cls)
                m.throwError(ErrorType::TypeError, 1034,
                             "Type Coercion failed: cannot convert " +
                                 toUtf8(m.className(classObject)) + " to Class.");
            m.classAliases.add(alias, cls);
            return Value();
        },
        2);
    defineLibraryFunction(
        m, "flash.net", "getClassByAlias",
        [](Machine& m, const Value&, std::span<const Value> args) {
            const String alias = aliasName(m, arg(args, 0));
            ClassObject* cls = m.classAliases.classOf(alias);
            if (!cls)
                m.throwError(ErrorType::ReferenceError, 1014,
                             "Class " + toUtf8(alias) + " could not be found.");
            return Value::object(cls);
        },
        1);
}

}  // namespace swf::avm2
