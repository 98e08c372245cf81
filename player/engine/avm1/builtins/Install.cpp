// The root of the built-in objects: Object, Function and Error, and the helpers the other
// installers use.
#include "avm1/builtins/Builtins.h"

namespace swf::avm {

// Builds the prototypes and the global object first, then lets the installers fill them. That
// order matters: installers put their classes on the global object and may add to a prototype that
// belongs to another class, as the geometry Transform does with the clip prototype. A new built-in
// needs its prototype made before the installer calls.
void Interpreter::installBuiltins() {
    const bool cs = caseSensitive();
    // The root of the prototype chain, with no prototype of its own. It has to exist before the
    // function and array prototypes, which take it as theirs.
    protos_.object = track(std::make_shared<Object>(cs, nullptr));
    protos_.function = track(std::make_shared<Object>(cs, protos_.object));
    global_ = newObject();
    for (ObjectPtr* p : {&protos_.string, &protos_.number, &protos_.boolean, &protos_.date,
                         &protos_.clip, &protos_.error})
        *p = newObject();
    // The array prototype is itself an ArrayObject, so it is made apart from the plain objects in
    // the loop.
    protos_.array = track(std::make_shared<ArrayObject>(cs, protos_.object));
    builtins::installObjectAndFunction(*this);
    builtins::installGlobalFunctions(*this);
    builtins::installArray(*this);
    builtins::installString(*this);
    builtins::installNumberBooleanMath(*this);
    builtins::installDate(*this);
    builtins::installMovieClip(*this);
    builtins::installMovieClipDepths(*this);
    builtins::installMovieClipGeometry(*this);
    builtins::installDrawing(*this);
    builtins::installGeomPointRectangle(*this);
    builtins::installGeomMatrix(*this);
    builtins::installGeomTransform(*this);
    builtins::installBitmapData(*this);
    builtins::installColor(*this);
    builtins::installAsBroadcaster(*this);
    builtins::installStageAndMouse(*this);
    builtins::installSystem(*this);
    builtins::installContextMenu(*this);
    builtins::installTimers(*this);
    builtins::installSound(*this);
    builtins::installTextFormat(*this);
    builtins::installTextField(*this);
    builtins::installKey(*this);
    builtins::installSelection(*this);
}

}  // namespace swf::avm

namespace swf::avm::builtins {

// Adds a native under the given name, hidden from enumeration so that a script's for..in over an
// instance does not list the built-in methods.
void method(Interpreter& vm, const ObjectPtr& on, std::string_view name, NativeFn fn) {
    on->put(name, Value(ObjectPtr(vm.newNative(std::move(fn)))), DontEnum);
}

// Makes a class on the global object: call runs for Name(...), construct for new Name(...).
// Constructor and prototype point at each other, and DontDelete guards the link from constructor
// to prototype, which is the way instances find their methods. The result is also reachable by
// name, so callers may drop the returned pointer.
std::shared_ptr<FunctionObject> makeClass(Interpreter& vm, std::string_view name,
                                          const ObjectPtr& proto, NativeFn call,
                                          NativeFn construct) {
    auto ctor = vm.newNative(std::move(call), std::move(construct));
    ctor->put("prototype", Value(proto), DontEnum | DontDelete);
    proto->put("constructor", Value(ObjectPtr(ctor)), DontEnum);
    vm.global()->put(name, Value(ObjectPtr(ctor)), DontEnum);
    return ctor;
}

Value thisPrimitive(const Value& self) {
    // An object with hasPrimitive set gives the value it wraps; other values, plain objects among
    // them, come back unchanged.
    if (const Object* o = self.asObject(); o && o->hasPrimitive) return o->primitive;
    return self;
}

void installObjectAndFunction(Interpreter& vm) {
    const auto& P = vm.protos();
    makeClass(
        vm, "Object", P.object,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            const ObjectPtr o = vm.toObject(arg(args, 0));
            // Object(x) converts its argument; when that yields no object, a new empty one is
            // returned.
            return Value(o ? o : vm.newObject());
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const Value a = arg(args, 0);
            // new Object(x) hands back x itself if it is an object, so no copy is made. With null,
            // undefined or no argument the fresh object is kept, and a primitive is wrapped.
            return a.isObject() ? a : (a.isNullish() ? self : Value(vm.toObject(a)));
        });
    method(vm, P.object, "toString", [](Interpreter&, const Value&, std::span<const Value>) {
        return Value("[object Object]");
    });
    method(vm, P.object, "valueOf",
           [](Interpreter&, const Value& self, std::span<const Value>) { return self; });
    method(vm, P.object, "hasOwnProperty",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               return Value(self.isObject() && self.object()->hasOwn(vm.toString(arg(args, 0))));
           });
    method(vm, P.object, "isPropertyEnumerable",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               if (!self.isObject()) return Value(false);
               const Property* p = self.object()->find(vm.toString(arg(args, 0)));
               // A missing member counts as not enumerable.
               return Value(p && !(p->flags & DontEnum));
           });
    method(vm, P.object, "isPrototypeOf",
           [](Interpreter&, const Value& self, std::span<const Value> args) {
               const Value v = arg(args, 0);
               if (!self.isObject() || !v.isObject()) return Value(false);
               // Starts at the argument's prototype, so an object is not reported as its own
               // prototype. Objects are compared by identity.
               const Object* p = v.object()->proto().get();
               // The cap of 256 steps ends the walk when a prototype chain loops back on itself.
               for (int d = 0; p && d < 256; ++d, p = p->proto().get())
                   if (p == self.object().get()) return Value(true);
               return Value(false);
           });
    method(vm, P.object, "addProperty",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const std::string name = vm.toString(arg(args, 0));
               const Value getter = arg(args, 1);
               const Value setter = arg(args, 2);
               // The getter is required and must be a function, otherwise nothing is changed and
               // the script gets false.
               if (!self.isObject() || name.empty() ||
                   !dynamic_cast<FunctionObject*>(getter.asObject()))
                   return Value(false);
               Object& o = *self.object();
               // The old member goes first, so that the accessor is set on a fresh slot and not on
               // one that still carries an earlier value, getter or setter. The put below creates
               // that slot for find.
               o.remove(name);
               o.put(name, Value());
               Property* p = o.find(name);
               if (!p) return Value(false);
               p->getter = getter.object();
               // A setter that is not a function is left out and the call still returns true,
               // giving a property without a setter.
               if (dynamic_cast<FunctionObject*>(setter.asObject())) p->setter = setter.object();
               return Value(true);
           });
    // watch(name, callback[, userData]): every assignment to the member calls
    // callback(name, oldValue, newValue, userData) with the object as this, and what it returns
    // is stored. Members made by addProperty take no watchpoint.
    method(vm, P.object, "watch",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const std::string name = vm.toString(arg(args, 0));
               const Value callback = arg(args, 1);
               // As with addProperty, a missing name or a callback that is not a function is
               // refused with false, and a watcher already in place is left alone.
               if (!self.isObject() || name.empty() ||
                   !dynamic_cast<FunctionObject*>(callback.asObject()))
                   return Value(false);
               if (const Property* p = self.object()->find(name); p && (p->getter || p->setter))
                   return Value(false);
               auto w = std::make_shared<Watcher>();
               w->callback = callback.object();
               w->userData = arg(args, 2);
               self.object()->watch(name, std::move(w));
               return Value(true);
           });
    method(vm, P.object, "unwatch",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               return Value(self.isObject() && self.object()->unwatch(vm.toString(arg(args, 0))));
           });
    // Read back from the global object, where makeClass stored it above; this has to stay after
    // that call. registerClass belongs on the constructor itself, not on the prototype.
    auto objectCtor = vm.global()->getOwnValue("Object");
    // registerClass(linkageName, constructor): clips of that exported symbol placed from now on
    // are made with the constructor; null takes the registration back.
    method(vm, objectCtor.object(), "registerClass",
           [](Interpreter& vm, const Value&, std::span<const Value> args) {
               const std::string name = vm.toString(arg(args, 0));
               const Value ctor = arg(args, 1);
               const bool function = dynamic_cast<FunctionObject*>(ctor.asObject()) != nullptr;
               // The count is checked because a missing argument also reads as undefined:
               // registerClass("a") returns false and changes nothing, while registerClass("a",
               // null) clears the entry.
               if (args.size() < 2 || name.empty() || (!function && !ctor.isNullish()))
                   return Value(false);
               // Null and undefined are both passed on as undefined, so the registry sees one form
               // of "no class".
               vm.registerClass(name, function ? ctor : Value());
               return Value(true);
           });

    // Function
    auto fnCtor = makeClass(
        vm, "Function", P.function,
        [](Interpreter& vm, const Value&, std::span<const Value>) { return Value(vm.newObject()); },
        nullptr);
    method(vm, P.function, "call",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Value thisArg = arg(args, 0);
               // subspan(1) is valid only if there is at least one argument, so the size is tested
               // first. f.call(o, 1, 2) passes 1 and 2; f.call(o) and f.call() pass nothing.
               const auto rest = args.size() > 1 ? args.subspan(1) : std::span<const Value>();
               // A null, undefined or missing this becomes the global object; apply follows the
               // same rule.
               return vm.call(self, thisArg.isNullish() ? Value(vm.global()) : thisArg, rest);
           });
    method(vm, P.function, "apply",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Value thisArg = arg(args, 0);
               std::vector<Value> list;
               if (auto* a = dynamic_cast<ArrayObject*>(arg(args, 1).asObject()))
                   list = a->elements;
               return vm.call(self, thisArg.isNullish() ? Value(vm.global()) : thisArg, list);
           });
    method(vm, P.function, "toString", [](Interpreter&, const Value&, std::span<const Value>) {
        return Value("[type Function]");
    });

    // Error
    auto errorCtor = makeClass(
        vm, "Error", P.error,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            // Without new there is no fresh object to fill, so one is made here on the error
            // prototype; the construct native below fills self instead.
            ObjectPtr e = vm.newObject(vm.protos().error);
            // The message is stored on the object only if given. Otherwise the lookup falls
            // through to the prototype's "Error", set below, so new Error().toString() gives
            // "Error".
            if (!arg(args, 0).isUndefined()) e->put("message", Value(vm.toString(arg(args, 0))));
            return Value(e);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            if (!arg(args, 0).isUndefined())
                self.object()->put("message", Value(vm.toString(arg(args, 0))));
            return self;
        });
    P.error->put("name", "Error", DontEnum);
    P.error->put("message", "Error", DontEnum);
    method(vm, P.error, "toString", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        // Read through getMember so that an inherited message is found, and one a script assigned
        // later is used.
        return Value(vm.toString(vm.getMember(self, "message")));
    });
    (void)fnCtor;
    (void)errorCtor;
}

}  // namespace swf::avm::builtins
