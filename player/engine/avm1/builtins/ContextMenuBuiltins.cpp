// ContextMenu and ContextMenuItem. A ContextMenu given to the main timeline's `menu` shapes the
// component's right-click menu: its onSelect(clip, menu) runs as the menu opens, its customItems
// (ContextMenuItem: caption, onSelect, separatorBefore, enabled, visible) show above the
// built-in items, and builtInItems.play / .loop set to false (or hideBuiltInItems()) take those
// away. Choosing an item calls its onSelect(clip, item). The script host reads the menu
// (TimelineHost::menuOpening).
#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Both the flag objects and ContextMenu's copy go through this list, so a name added here reaches
// both.
constexpr const char* kBuiltInItems[] = {"save", "zoom",   "quality",      "play",
                                         "loop", "rewind", "forward_back", "print"};

ObjectPtr builtInItems(Interpreter& vm, bool on) {
    ObjectPtr o = vm.newObject();
    for (const char* name : kBuiltInItems) o->put(name, on);
    return o;
}

// Each menu gets its own array and flags object, so editing one menu's items does not change
// another's.
void setUpMenu(Interpreter& vm, const Value& self, const Value& onSelect) {
    vm.setMember(self, "onSelect", onSelect);
    vm.setMember(self, "customItems", Value(ObjectPtr(vm.newArray())));
    vm.setMember(self, "builtInItems", Value(builtInItems(vm, true)));
}

void setUpItem(Interpreter& vm, const Value& self, std::span<const Value> args) {
    vm.setMember(self, "caption", arg(args, 0));
    vm.setMember(self, "onSelect", arg(args, 1));
    vm.setMember(self, "separatorBefore", toBoolean(arg(args, 2), vm.version()));
    // A missing or undefined argument means true, unlike separatorBefore. The undefined test must
    // come first: it also keeps args[3] from being read past the end of a shorter list.
    vm.setMember(self, "enabled", arg(args, 3).isUndefined() || toBoolean(args[3], vm.version()));
    vm.setMember(self, "visible", arg(args, 4).isUndefined() || toBoolean(args[4], vm.version()));
}

}  // namespace

void installContextMenu(Interpreter& vm) {
    ObjectPtr itemProto = vm.newObject();
    auto itemCtor = makeClass(
        vm, "ContextMenuItem", itemProto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            setUpItem(vm, self, args);
            return self;
        });
    method(vm, itemProto, "copy",
           [itemCtor](Interpreter& vm, const Value& self, std::span<const Value>) {
               // The order must match the argument positions setUpItem reads. Passing all five
               // keeps an explicit false; leaving out `enabled` would turn a disabled item back
               // on.
               std::vector<Value> args;
               for (const char* name :
                    {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
                   args.push_back(vm.getMember(self, name));
               // Uses the captured constructor, so the copy does not depend on what the global
               // name holds by then.
               return vm.construct(Value(ObjectPtr(itemCtor)), args);
           });

    ObjectPtr proto = vm.newObject();
    auto ctor = makeClass(
        vm, "ContextMenu", proto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            setUpMenu(vm, self, arg(args, 0));
            return self;
        });
    method(vm, proto, "hideBuiltInItems",
           [](Interpreter& vm, const Value& self, std::span<const Value>) {
               // Puts a new object with all flags false in place of the old one; a script still
               // holding the old object keeps its former flags.
               vm.setMember(self, "builtInItems", Value(builtInItems(vm, false)));
               return Value();
           });
    // Builds a new menu through the constructor, which gives it an empty item array and all flags
    // true, then fills in both from this menu. Other members a script has added are not carried
    // over.
    method(vm, proto, "copy", [ctor](Interpreter& vm, const Value& self, std::span<const Value>) {
        const Value onSelect = vm.getMember(self, "onSelect");
        const Value copy =
            vm.construct(Value(ObjectPtr(ctor)), std::span<const Value>(&onSelect, 1));
        const Value builtIn = vm.getMember(self, "builtInItems");
        const Value copiedBuiltIn = vm.getMember(copy, "builtInItems");
        // Copies flag by flag into the new menu's own object, so the two menus do not share one.
        // Flags outside the list are left behind.
        for (const char* name : kBuiltInItems)
            vm.setMember(copiedBuiltIn, name, vm.getMember(builtIn, name));
        // The cast gives null when customItems is not an array; the copy then keeps the empty
        // array from its constructor.
        auto* items = dynamic_cast<ArrayObject*>(vm.getMember(self, "customItems").asObject());
        auto* copied = dynamic_cast<ArrayObject*>(vm.getMember(copy, "customItems").asObject());
        // Items are copied through their own `copy` method, so a caption changed in one menu stays
        // unchanged in the other. The order of the items is kept.
        if (items && copied)
            for (const Value& item : items->elements)
                copied->elements.push_back(vm.callMethod(item, "copy", {}));
        return copy;
    });
}

}  // namespace swf::avm::builtins
