// AsBroadcaster: initialize(object) gives an object a _listeners array and addListener,
// removeListener and broadcastMessage, which calls the named method of every listener with the
// remaining arguments. Mouse and Stage are broadcasters made this way; the script host calls
// broadcast() for their events.
#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Returns an owning pointer, so the list stays alive while script code runs, even if that code
// replaces _listeners. Gives null when the member is missing or is not an array, which callers
// treat as not being a broadcaster.
std::shared_ptr<ArrayObject> listenersOf(Interpreter& vm, const Value& self) {
    auto* a = dynamic_cast<ArrayObject*>(vm.getMember(self, "_listeners").asObject());
    return a ? std::static_pointer_cast<ArrayObject>(a->shared_from_this()) : nullptr;
}

void initialize(Interpreter& vm, const Value& broadcaster, const Value& object) {
    if (!object.isObject()) return;
    ObjectPtr o = object.object();
    // Each object gets an array of its own. Initializing an object again replaces the list and so
    // drops its listeners.
    o->put("_listeners", Value(ObjectPtr(vm.newArray())), DontEnum);
    // The functions are read from the broadcaster at this moment, so an object keeps the ones it
    // was given if the broadcaster's members change later.
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
        o->put(name, vm.getMember(broadcaster, name), DontEnum);
}

}  // namespace

// The result says whether there was anyone to tell, not whether a listener has a method for the
// event.
bool broadcast(Interpreter& vm, const Value& source, std::string_view event,
               std::vector<Value> args) {
    auto listeners = listenersOf(vm, source);
    if (!listeners) return false;
    // A copy: listeners may add or remove listeners while they hear the event.
    const std::vector<Value> all = listeners->elements;
    for (const Value& l : all) vm.callMethod(l, event, args);
    return !all.empty();
}

// Finds the broadcaster by its global name at each call, so a script that reassigns the name
// changes who is heard.
bool broadcastFromGlobal(Interpreter& vm, std::string_view name, std::string_view event,
                         std::vector<Value> args) {
    return broadcast(vm, vm.global()->getOwnValue(name), event, std::move(args));
}

ObjectPtr makeBroadcaster(Interpreter& vm) {
    ObjectPtr o = vm.newObject();
    // Depends on installAsBroadcaster having run, since the three methods are copied from the
    // global AsBroadcaster.
    initialize(vm, vm.global()->getOwnValue("AsBroadcaster"), Value(o));
    return o;
}

void installAsBroadcaster(Interpreter& vm) {
    ObjectPtr b = vm.newObject();
    vm.global()->put("AsBroadcaster", Value(b), DontEnum);
    method(vm, b, "initialize",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               initialize(vm, self, arg(args, 0));
               return Value();
           });
    // A listener is held once: adding it again moves it to the end.
    method(vm, b, "addListener",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto listeners = listenersOf(vm, self);
               if (!listeners) return Value(false);
               auto& e = listeners->elements;
               // Erasing before the push keeps one entry per listener: with [a, b], adding a again
               // gives [b, a].
               std::erase_if(
                   e, [&](const Value& v) { return Interpreter::strictEquals(v, arg(args, 0)); });
               // Covers only the one value that is stored. The min keeps first() within bounds
               // when there are no arguments.
               vm.chargeValues(args.first(std::min<size_t>(args.size(), 1)));
               e.push_back(arg(args, 0));
               return Value(true);
           });
    method(vm, b, "removeListener",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto listeners = listenersOf(vm, self);
               if (!listeners) return Value(false);
               // erase_if returns how many entries went, so the script gets true only if the
               // listener was in the list.
               return Value(std::erase_if(listeners->elements, [&](const Value& v) {
                                return Interpreter::strictEquals(v, arg(args, 0));
                            }) > 0);
           });
    method(vm, b, "broadcastMessage",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto listeners = listenersOf(vm, self);
               if (!listeners || args.empty()) return Value();
               const std::string event = vm.toString(args[0]);
               // Taken after the event name is converted, as that conversion may run script code.
               // Changes the listeners make during the loop take effect at the next broadcast.
               const std::vector<Value> all = listeners->elements;
               const std::vector<Value> rest(args.begin() + 1, args.end());
               for (const Value& l : all) {
                   const Value fn = vm.getMember(l, event);
                   // Listeners without such a member are skipped. The others run with themselves
                   // as `this`.
                   if (fn.isObject()) vm.call(fn, l, rest);
               }
               return Value(!all.empty());
           });
}

}  // namespace swf::avm::builtins
