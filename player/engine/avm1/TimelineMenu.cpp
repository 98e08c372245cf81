// The script host's side of the right-click menu: the main timeline's `menu` (a ContextMenu, see
// builtins/ContextMenuBuiltins.cpp) read as the menu opens, and the callback of the item chosen.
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
    MovieMenu out;
    vm_->newFrame();
    const Value root(vm_->clipObject(clipFor(player_.root())));
    const Value menu = vm_->getMember(root, "menu");
    if (!menu.isObject()) return out;
    vm_->callMethod(menu, "onSelect", {root, menu});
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
    const Value root(vm_->clipObject(clipFor(player_.root())));
    vm_->callMethod(item, "onSelect", {root, item});
    drainQueue();
    player_.markChanged();
}

}  // namespace swf::avm
