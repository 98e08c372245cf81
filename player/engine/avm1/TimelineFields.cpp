// The script host's side of text fields and the keyboard: field script objects, fields bound to
// variables, the events fields send (onChanged, onScroller, onSetFocus, onKillFocus), and the
// listeners of Key and Selection.
#include "avm1/Activation.h"
#include "avm1/TextFieldObject.h"
#include "avm1/TimelineHost.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"
#include "stage/TextField.h"

namespace swf::avm {

namespace {

// Lists fields depth first, in the order of children(). A clip at kMaxNesting still gives its own
// fields, but its child clips are not entered, which bounds the recursion.
void collectFields(SpriteInstance& s, std::vector<TextField*>& out, int nesting) {
    for (const auto& [depth, child] : s.children()) {
        if (auto* field = dynamic_cast<TextField*>(child.get()))
            out.push_back(field);
        else if (child->kind() == DisplayObject::Kind::Sprite &&
                 nesting < TimelineContext::kMaxNesting)
            collectFields(static_cast<SpriteInstance&>(*child), out, nesting + 1);
    }
}

}  // namespace

// These callbacks capture `this`. Each one set here needs its line in unhookFields, which the
// destructor calls, or the player could call a destroyed host.
void TimelineHost::hookFields() {
    TimelineContext& context = player_.root().context();
    context.textEdited = [this](TextField& field) { fieldEdited(field); };
    context.textScrolled = [this](TextField& field) { fieldScrolled(field); };
    player_.onFocusChange = [this](DisplayObject* lost, DisplayObject* gained) {
        focusChanged(lost, gained);
    };
    player_.onKey = [this](bool down) { keyChanged(down); };
    player_.tabSetting = [this](const DisplayObject& object) {
        Player::TabSetting setting;
        // const_cast: making the script object of a field or clip seen for the first time needs a
        // mutable object. Other kinds give Null, and the default setting is returned.
        const Value self = scriptValueOf(const_cast<DisplayObject*>(&object));
        Object* o = self.asObject();
        if (!o) return setting;
        // Only members the scripts set; reading runs no script code.
        if (const Property* p = o->find("tabEnabled"); p && !p->getter && !p->value.isUndefined())
            setting.enabled = toBoolean(p->value, vm_->version());
        // Unlike tabEnabled, nothing is converted here: a string "3" leaves the index unset, and
        // 2.9 becomes 2.
        if (const Property* p = o->find("tabIndex"); p && !p->getter && p->value.isNumber())
            setting.index = static_cast<int>(p->value.number());
        return setting;
    };
}

void TimelineHost::unhookFields() {
    TimelineContext& context = player_.root().context();
    context.textEdited = nullptr;
    context.textScrolled = nullptr;
    player_.onFocusChange = nullptr;
    player_.onKey = nullptr;
    player_.tabSetting = nullptr;
}

// A live field keeps one script object, so members a script puts on it are there at the next
// look-up. The table is keyed by address, and the expired() test stops a new field from taking
// over the object of a dead one at the same address.
ObjectPtr TimelineHost::fieldObject(TextField& field) {
    auto it = fields_.find(&field);
    if (it != fields_.end() && !it->second.field.expired()) return it->second.object;
    std::erase_if(fields_, [](const auto& entry) { return entry.second.field.expired(); });
    // The prototype is the one the global TextField has when the field is first seen; if that is
    // not an object, the field object gets none.
    const Value ctor = vm_->global()->getOwnValue("TextField");
    const Value proto = ctor.isObject() ? ctor.object()->getOwnValue("prototype") : Value();
    auto shared = std::static_pointer_cast<TextField>(field.shared_from_this());
    auto object = std::make_shared<TextFieldObject>(
        vm_->caseSensitive(), proto.isObject() ? proto.object() : nullptr, shared);
    // No value shown yet: nullopt differs from any string, so the first sync writes the variable
    // to the field even when it is empty.
    fields_[&field] = FieldEntry{shared, object, std::nullopt};
    return object;
}

// Gives null for values that are not field objects and for fields already removed, even while
// something still holds them.
std::shared_ptr<TextField> TimelineHost::fieldOf(const Value& v) {
    auto* o = dynamic_cast<TextFieldObject*>(v.asObject());
    auto field = o ? o->field.lock() : nullptr;
    return field && !field->removed() ? field : nullptr;
}

std::shared_ptr<DisplayObject> TimelineHost::displayObjectOf(const Value& v) {
    if (auto field = fieldOf(v)) return field;
    if (auto clip = vm_->clipOf(v)) return instanceOf(*clip);
    if (v.isString()) {
        auto* found = player_.root().find(v.string(), vm_->caseSensitive());
        if (found && found != &player_.root()) return found->shared_from_this();
    }
    return nullptr;
}

// Null, not undefined, stands for no object and for kinds other than fields and sprites, so focus
// handlers get Null for the side that is missing.
Value TimelineHost::scriptValueOf(DisplayObject* object) {
    if (!object) return Value(Null{});
    if (auto* field = dynamic_cast<TextField*>(object)) return Value(fieldObject(*field));
    if (object->kind() == DisplayObject::Kind::Sprite)
        return Value(vm_->clipObject(clipFor(static_cast<SpriteInstance&>(*object))));
    return Value(Null{});
}

std::vector<TextField*> TimelineHost::stageFields() {
    std::vector<TextField*> out;
    collectFields(player_.root(), out, 0);
    return out;
}

// Carries variables to the fields that show them; fieldEdited carries edited text the other way.
// shownVariable, the last value exchanged, tells whether a variable has changed since.
void TimelineHost::syncTextVariables() {
    for (TextField* field : stageFields()) {
        const std::string& name = field->options().variable;
        if (name.empty() || !field->parent()) continue;
        auto value = textVariable(*field->parent(), name);
        FieldEntry* entry = nullptr;
        // Called for its side effect: it makes the entry, or replaces a stale one, before
        // operator[] reads it.
        fieldObject(*field);
        entry = &fields_[field];
        if (!value) {
            // The variable starts with the field's text.
            const ObjectPtr owner = vm_->clipObject(clipFor(*field->parent()));
            // Only a plain name is created here. For one with a path, such as "panel.score",
            // nothing is stored, and the field waits until the variable exists.
            const size_t cut = name.find_last_of(":.");
            if (cut == std::string::npos && owner) {
                owner->put(name, Value(field->options().html ? field->htmlText() : field->text()));
                entry->shownVariable = field->options().html ? field->htmlText() : field->text();
            }
            continue;
        }
        if (entry->shownVariable == *value) continue;
        entry->shownVariable = *value;
        if (field->options().html)
            field->setHtmlText(*value);
        else
            field->setText(*value);
    }
}

// Events a script causes (a focus it sets, a text it scrolls) run inside that script's budget;
// those the user causes get one of their own and then run what they queued.
void TimelineHost::fieldEdited(TextField& field) {
    const bool fromInput = !vm_->running();
    if (fromInput) vm_->newFrame();
    const Value self(fieldObject(field));
    const std::string& name = field.options().variable;
    if (!name.empty()) {
        const std::string text = field.options().html ? field.htmlText() : field.text();
        // Recorded before the assignment: if the variable still holds "ab" as typed, the next sync
        // skips it; if a script makes it "AB", the sync sees the difference and shows that.
        fields_[&field].shownVariable = text;
        if (field.parent()) {
            const Value owner(vm_->clipObject(clipFor(*field.parent())));
            // Splits at the last separator: "panel:score" gives cut 5, the path "panel" and the
            // member "score". A path that finds no sprite drops the write.
            const size_t cut = name.find_last_of(":.");
            if (cut == std::string::npos) {
                vm_->setMember(owner, name, Value(text));
            } else if (auto* target =
                           field.parent()->find(name.substr(0, cut), vm_->caseSensitive());
                       target && target->kind() == DisplayObject::Kind::Sprite) {
                const Value at(vm_->clipObject(clipFor(static_cast<SpriteInstance&>(*target))));
                vm_->setMember(at, name.substr(cut + 1), Value(text));
            }
        }
    }
    vm_->callMethod(self, "onChanged", {self});
    broadcast(self, "onChanged", {self});
    if (fromInput) drainQueue();
}

void TimelineHost::fieldScrolled(TextField& field) {
    const Value self(fieldObject(field));
    vm_->callMethod(self, "onScroller", {self});
    broadcast(self, "onScroller", {self});
}

void TimelineHost::focusChanged(DisplayObject* lost, DisplayObject* gained) {
    const bool fromInput = !vm_->running();
    if (fromInput) vm_->newFrame();
    // Both values are made before any handler runs, because a handler may remove either object;
    // from here on the raw pointers are only tested for null.
    const Value lostValue = scriptValueOf(lost), gainedValue = scriptValueOf(gained);
    if (lost) vm_->callMethod(lostValue, "onKillFocus", {gainedValue});
    if (gained) vm_->callMethod(gainedValue, "onSetFocus", {lostValue});
    broadcast(vm_->global()->getOwnValue("Selection"), "onSetFocus", {lostValue, gainedValue});
    if (fromInput) drainQueue();
}

void TimelineHost::keyChanged(bool down) {
    vm_->newFrame();
    broadcast(vm_->global()->getOwnValue("Key"), down ? "onKeyDown" : "onKeyUp", {});
    drainQueue();
    player_.markChanged();
}

// Listeners are read from the broadcaster's own `_listeners` array; if that is inherited, missing
// or not an array, nobody is called.
void TimelineHost::broadcast(const Value& broadcaster, std::string_view name,
                             std::vector<Value> args) {
    Object* b = broadcaster.asObject();
    if (!b) return;
    auto* listeners = dynamic_cast<ArrayObject*>(b->getOwnValue("_listeners").asObject());
    if (!listeners) return;
    // A listener may add or remove listeners: the ones there when the event began hear it.
    const std::vector<Value> copy = listeners->elements;
    for (const Value& listener : copy) vm_->callMethod(listener, name, args);
}

}  // namespace swf::avm
