// Key: the keyboard as the player sees it (keys down now, the last key and its character, the
// lock keys), the key code constants, and listeners hearing onKeyDown and onKeyUp.
#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "stage/Player.h"

namespace swf::avm::builtins {

namespace {

// Builds the script-visible keyboard object and a listener list that other broadcasters can share.
// Each query fetches the keyboard state again through the interpreter's host when it is called, so
// no pointer is kept between calls; a host with no stage player gives null, which the queries
// answer as false or 0. Listeners sit in an array on the broadcaster itself, and the code here
// only edits that list: it sends no events.
const KeyboardState* keyboardOf(Interpreter& vm) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    return host ? &host->player().keyboard() : nullptr;
}

// The finite test comes before the cast because converting NaN or infinity to int is undefined.
// Such arguments become -1 and still go to the lookup.
int codeArg(Interpreter& vm, std::span<const Value> args) {
    const double n = vm.toNumber(arg(args, 0));
    return std::isfinite(n) ? static_cast<int>(toInteger(n)) : -1;
}

}  // namespace

void installListeners(Interpreter& vm, const ObjectPtr& broadcaster) {
    // The array is an own property hidden from enumeration. Both methods look it up on their self
    // at call time instead of capturing it, so installing again on the same object would replace
    // the list and drop its listeners.
    broadcaster->put("_listeners", Value(ObjectPtr(vm.newArray())), DontEnum);
    method(vm, broadcaster, "addListener",
           [](Interpreter&, const Value& self, std::span<const Value> args) {
               auto* a = dynamic_cast<ArrayObject*>(
                   self.isObject() ? self.object()->getOwnValue("_listeners").asObject() : nullptr);
               const Value l = arg(args, 0);
               if (!a || !l.isObject()) return Value(false);
               // Objects compare by identity, so adding the same listener twice leaves one entry
               // and still returns true.
               for (const Value& e : a->elements)
                   if (Interpreter::strictEquals(e, l)) return Value(true);
               a->elements.push_back(l);
               return Value(true);
           });
    method(vm, broadcaster, "removeListener",
           [](Interpreter&, const Value& self, std::span<const Value> args) {
               auto* a = dynamic_cast<ArrayObject*>(
                   self.isObject() ? self.object()->getOwnValue("_listeners").asObject() : nullptr);
               if (!a) return Value(false);
               const Value l = arg(args, 0);
               for (auto it = a->elements.begin(); it != a->elements.end(); ++it)
                   if (Interpreter::strictEquals(*it, l)) {
                       // Erasing invalidates the iterator, so the method returns at once, having
                       // removed the first match.
                       a->elements.erase(it);
                       return Value(true);
                   }
               return Value(false);
           });
}

void installKey(Interpreter& vm) {
    const ObjectPtr key = vm.newObject();
    vm.global()->put("Key", Value(key), DontEnum);
    static constexpr std::pair<std::string_view, int> kCodes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
        {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
        {"SPACE", 32},    {"TAB", 9},       {"UP", 38},      {"ALT", 18}};
    for (auto [name, code] : kCodes) key->put(name, Value(code), DontEnum | DontDelete | ReadOnly);
    method(vm, key, "isDown", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const KeyboardState* k = keyboardOf(vm);
        return Value(k && k->isDown(codeArg(vm, args)));
    });
    method(vm, key, "isToggled", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const KeyboardState* k = keyboardOf(vm);
        const int code = codeArg(vm, args);
        if (!k) return Value(false);
        // Just the two lock keys have a toggled state; any other code, even of a key held down,
        // gives false.
        return Value(code == key_code::kCapsLock  ? k->capsLock
                     : code == key_code::kNumLock ? k->numLock
                                                  : false);
    });
    method(vm, key, "getCode", [](Interpreter& vm, const Value&, std::span<const Value>) {
        const KeyboardState* k = keyboardOf(vm);
        return Value(k ? k->lastCode : 0);
    });
    method(vm, key, "getAscii", [](Interpreter& vm, const Value&, std::span<const Value>) {
        const KeyboardState* k = keyboardOf(vm);
        return Value(k ? static_cast<double>(k->lastAscii) : 0.0);
    });
    installListeners(vm, key);
}

}  // namespace swf::avm::builtins
