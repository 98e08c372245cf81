// Selection: which field, button or clip has the keyboard focus, the selection and caret of the
// focused field, and listeners hearing onSetFocus.
#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "stage/Player.h"
#include "stage/TextField.h"

namespace swf::avm::builtins {

namespace {

// Exposes the player's keyboard focus and the focused text field's selection to scripts. Focus is
// read from the stage player on each call, so no field is remembered between calls. The index
// methods and setSelection act only when the focused object is a text field, while getFocus and
// setFocus take other display objects too. Without a stage host the methods answer null, false, -1
// or undefined.
TimelineHost* stageHost(Interpreter& vm) {
    return dynamic_cast<TimelineHost*>(&vm.host());
}

std::shared_ptr<TextField> focusedField(Interpreter& vm) {
    auto* host = stageHost(vm);
    return host ? std::dynamic_pointer_cast<TextField>(host->player().focus()) : nullptr;
}

// Indices of the focused field, or -1 without one.
NativeFn fieldIndex(size_t (TextField::*which)() const) {
    // The member pointer is bound at install time but the field is found at call time, so one
    // wrapper serves whichever field has focus then.
    return [which](Interpreter& vm, const Value&, std::span<const Value>) {
        auto field = focusedField(vm);
        return field ? Value(double(((*field).*which)())) : Value(-1);
    };
}

}  // namespace

void installSelection(Interpreter& vm) {
    const ObjectPtr selection = vm.newObject();
    vm.global()->put("Selection", Value(selection), DontEnum);
    method(vm, selection, "getFocus", [](Interpreter& vm, const Value&, std::span<const Value>) {
        auto* host = stageHost(vm);
        auto focus = host ? host->player().focus() : nullptr;
        return focus ? Value(focus->dottedPath()) : Value(Null{});
    });
    method(vm, selection, "setFocus",
           [](Interpreter& vm, const Value&, std::span<const Value> args) {
               auto* host = stageHost(vm);
               if (!host) return Value(false);
               const Value target = arg(args, 0);
               // Null or undefined clears the focus and counts as success, while a target that
               // resolves to no display object returns false and leaves the focus alone.
               if (target.isNullish()) {
                   host->player().setFocus(nullptr);
                   return Value(true);
               }
               auto object = host->displayObjectOf(target);
               if (!object) return Value(false);
               host->player().setFocus(object);
               // A field given the focus has all its text selected.
               if (auto field = std::dynamic_pointer_cast<TextField>(object))
                   field->setSelection(0, field->chars().size());
               return Value(true);
           });
    method(vm, selection, "getBeginIndex", fieldIndex(&TextField::selectionBegin));
    method(vm, selection, "getEndIndex", fieldIndex(&TextField::selectionEnd));
    method(vm, selection, "getCaretIndex", fieldIndex(&TextField::caret));
    method(vm, selection, "setSelection",
           [](Interpreter& vm, const Value&, std::span<const Value> args) {
               auto field = focusedField(vm);
               if (!field) return Value();
               const auto at = [&](size_t i) {
                   const double n = vm.toNumber(arg(args, i));
                   // NaN and negatives fail the comparison and become 0; the cap lets Infinity
                   // convert to size_t. A missing end is also 0, so setSelection(3) passes 3 and
                   // 0.
                   return n > 0 ? static_cast<size_t>(std::min<double>(n, 1e9)) : size_t{0};
               };
               field->setSelection(at(0), at(1));
               return Value();
           });
    installListeners(vm, selection);
}

}  // namespace swf::avm::builtins
