// The script host's side of the right-click menu: the `menu` (a ContextMenu, see
// builtins/ContextMenuBuiltins.cpp) of the clip under the pointer, else of the nearest clip
// holding it that has one, else of the main timeline, read as the menu opens; and the callback
// of the item chosen.
#include "avm1/TimelineHost.h"
#include "stage/Player.h"

namespace swf::avm {

namespace {

bool flag(Interpreter& vm, const Value& object, std::string_view name, bool otherwise) {
    const Value v = vm.getMember(object, name);
    return v.isUndefined() ? otherwise : toBoolean(v, vm.version());
}

}  // namespace

MovieMenu TimelineHost::menuOpening() {
    menuItems_.clear();
    menuOwner_ = Value();
    MovieMenu out;
    vm_->newFrame();
    Value owner, menu;
    const auto under = player_.clipUnderPointer();
    for (SpriteInstance* clip = under ? under.get() : &player_.root(); clip;
         clip = clip->parent()) {
        owner = Value(vm_->clipObject(clipFor(*clip)));
        menu = vm_->getMember(owner, "menu");
        if (menu.isObject()) break;
    }
    if (!menu.isObject()) return out;
    menuOwner_ = owner;
    vm_->callMethod(menu, "onSelect", {owner, menu});
    const Value builtIn = vm_->getMember(menu, "builtInItems");
    if (builtIn.isObject()) {
        out.play = flag(*vm_, builtIn, "play", true);
        out.loop = flag(*vm_, builtIn, "loop", true);
    }
    if (auto* items = dynamic_cast<ArrayObject*>(vm_->getMember(menu, "customItems").asObject())) {
        for (const Value& item : std::vector<Value>(items->elements)) {
            if (!item.isObject() || !flag(*vm_, item, "visible", true)) continue;
            out.items.push_back({vm_->toString(vm_->getMember(item, "caption")),
                                 flag(*vm_, item, "separatorBefore", false),
                                 flag(*vm_, item, "enabled", true)});
            menuItems_.push_back(item);
        }
    }
    drainQueue();
    player_.markChanged();
    return out;
}

void TimelineHost::menuChosen(size_t index) {
    if (index >= menuItems_.size()) return;
    const Value item = menuItems_[index];
    vm_->newFrame();
    vm_->callMethod(item, "onSelect", {menuOwner_, item});
    drainQueue();
    player_.markChanged();
}

}  // namespace swf::avm
