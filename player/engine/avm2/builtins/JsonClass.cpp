// JSON: the class holding parse and stringify; it has no instances.
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/JsonCodec.h"

namespace swf::avm2 {

void installJsonClass(Machine& m) {
    ClassObject* json = m.defineBuiltinClass("", "JSON", m.builtins().objectClass);
    json->isFinal = true;
    // Refuses before an object exists. throwError does not return, which is why the lambda has no
    // return statement.
    json->allocate = [](Machine& m, ClassObject*) -> Object* {
        m.throwError(ErrorType::ArgumentError, 2012, "JSON class cannot be instantiated.");
    };
    m.addStaticMethod(
        json, "parse",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // The reviver goes through unchecked; parseJson ignores one that is not a function.
            return parseJson(m, *m.toString(arg(args, 0)), arg(args, 1));
        },
        2);
    m.addStaticMethod(
        json, "stringify",
        [](Machine& m, const Value&, std::span<const Value> args) {
            // Script receives undefined when the value has no JSON form.
            return stringifyJson(m, arg(args, 0), arg(args, 1), arg(args, 2));
        },
        3);
}

}  // namespace swf::avm2
