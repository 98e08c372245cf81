// Error and its subclasses: message, name, errorID, toString and getStackTrace.
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

// Defines Error and a table of built-in subclasses that share its allocator, constructor and call
// behaviour. Error is set up first, with public slots for message, name and errorID; its
// constructor fills them and records the running calls. The subclasses are then created from the
// table and copy Error's hooks, so those must be in place before the loop runs. Every class is
// also entered in the machine's errors map under its ErrorType.
struct ErrorKind {
    ErrorType type;
    const char* package;
    const char* name;
};

// One row per subclass. Error itself is absent because the rows are created with it as their base.
constexpr ErrorKind kErrorKinds[] = {
    {ErrorType::TypeError, "", "TypeError"},
    {ErrorType::ReferenceError, "", "ReferenceError"},
    {ErrorType::RangeError, "", "RangeError"},
    {ErrorType::ArgumentError, "", "ArgumentError"},
    {ErrorType::VerifyError, "", "VerifyError"},
    {ErrorType::SyntaxError, "", "SyntaxError"},
    {ErrorType::URIError, "", "URIError"},
    {ErrorType::EvalError, "", "EvalError"},
    {ErrorType::SecurityError, "", "SecurityError"},
    {ErrorType::DefinitionError, "", "DefinitionError"},
    {ErrorType::UninitializedError, "", "UninitializedError"},
    {ErrorType::StackOverflowError, "flash.errors", "StackOverflowError"},
    {ErrorType::ScriptTimeoutError, "flash.errors", "ScriptTimeoutError"},
    {ErrorType::EOFError, "flash.errors", "EOFError"},
    {ErrorType::IOError, "flash.errors", "IOError"},
    {ErrorType::IllegalOperationError, "flash.errors", "IllegalOperationError"},
    {ErrorType::MemoryError, "flash.errors", "MemoryError"},
};

// An Error remembers the calls that were running when it was made.
class ErrorObject : public Object {
public:
    using Object::Object;
    // Filled in by the constructor and empty until then.
    String stackLines;
};

// The result of find is used unchecked, so the member must already have been added to the class.
uint32_t slotOf(ClassObject* cls, Machine& m, const char* name) {
    return cls->instanceTraits.find(NameTable::kPublic, m.names().atom(name))->slot;
}

}  // namespace

void installErrorClasses(Machine& m) {
    auto& b = m.builtins();
    ClassObject* error = b.errorClass =
        m.defineBuiltinClass("", "Error", b.objectClass, BuiltinType::None, false);
    const TypeRef stringType{nullptr, 0, b.stringClass};
    for (const char* field : {"message", "name"}) {
        Binding slot;
        slot.kind = Binding::Kind::Slot;
        slot.type = stringType;
        // Two steps are needed: addSlot reserves the storage and its default, then add makes it
        // reachable under a public name.
        slot.slot = error->instanceTraits.addSlot(0, {stringType, Value::null(), false});
        error->instanceTraits.add(NameTable::kPublic, m.names().atom(field), slot);
    }
    Binding id;
    id.kind = Binding::Kind::Slot;
    id.slot = error->instanceTraits.addSlot(
        0, {TypeRef{nullptr, 0, b.intClass}, Value::integer(0), false});
    id.type = {nullptr, 0, b.intClass};
    error->instanceTraits.add(NameTable::kPublic, m.names().atom("errorID"), id);

    // Looked up once and captured by the constructor. The subclasses run the same constructor, so
    // it relies on these slot numbers holding for them too.
    const uint32_t messageSlot = slotOf(error, m, "message");
    const uint32_t nameSlot = slotOf(error, m, "name");
    const uint32_t idSlot = slotOf(error, m, "errorID");
    error->instanceInit =
        m.nativeMethod("Error", [messageSlot, nameSlot, idSlot](Machine& m, const Value& self,
                                                                std::span<const Value> args) {
            Object* o = self.asObject();
            const Value message = arg(args, 0);
            // A missing message becomes an empty string, while null is converted like any other
            // value.
            o->slotValues()[messageSlot] =
                Value::string(message.isUndefined() ? String() : *m.toString(message));
            o->slotValues()[idSlot] = Value::integer(m.toInt32(arg(args, 1)));
            // The name is the nearest built-in error class's: a script subclass keeps its base's.
            ClassObject* named = o->cls();
            while (named && !named->allocate) named = named->base;
            // For a script class extending TypeError the walk stops at TypeError, the first class
            // with an allocator, so the name is "TypeError". If none is found it is "Error".
            o->slotValues()[nameSlot] = Value::string(named ? named->localName : String(u"Error"));
            // The calls are recorded on construction, not when the error is thrown.
            if (auto* e = dynamic_cast<ErrorObject*>(o)) e->stackLines = m.stackTrace();
            return Value();
        });
    error->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<ErrorObject>(cls, cls->prototype);
    };
    // Calling without new still makes an error. The class comes in as an argument, so the
    // subclasses can share this function and each builds its own kind.
    error->callAsFunction = [](Machine& m, const Value& cls, std::span<const Value> args) {
        return m.construct(cls, args);
    };
    m.addPrototypeMethod(
        error, "toString", [](Machine& m, const Value& self, std::span<const Value>) {
            const String name = *m.toString(m.getPublic(self, "name"));
            const Value message = m.getPublic(self, "message");
            // A null, undefined or empty message leaves just the name: "TypeError" instead of
            // "TypeError: ".
            const String text = message.isNullish() ? String() : *m.toString(message);
            return Value::string(text.empty() ? name : name + u": " + text);
        });
    // The error's text, then one "\tat ..." line per call that was running when it was made.
    m.addMethod(error, "getStackTrace", [](Machine& m, const Value& self, std::span<const Value>) {
        auto* e = self.isObject() ? dynamic_cast<ErrorObject*>(self.asObject()) : nullptr;
        // toString is looked up as a property, so a script's replacement also changes the first
        // line of the trace. An object that is not an ErrorObject gets the text with no call
        // lines.
        const String text =
            *m.toString(m.callProperty(self, Name::publicName(m.names().atom("toString")), {}));
        return Value::string(text + (e ? e->stackLines : String()));
    });
    // Error is not in the table, so it is entered separately.
    b.errors[ErrorType::Error] = error;

    for (const auto& kind : kErrorKinds) {
        ClassObject* cls =
            m.defineBuiltinClass(kind.package, kind.name, error, BuiltinType::None, false);
        cls->allocate = error->allocate;
        cls->instanceInit = error->instanceInit;
        cls->callAsFunction = error->callAsFunction;
        b.errors[kind.type] = cls;
    }
}

}  // namespace swf::avm2
