// The keyboard and the focus: keys held for scripts, typing and editing in the focused input
// field, selecting with the pointer in selectable fields, and tab order.
#include <algorithm>
#include <utility>

#include "stage/ButtonInstance.h"
#include "stage/Player.h"

namespace swf {
namespace {

// A null pointer casts to null, so callers can pass `focus()` straight in and make one check for
// both no focus and a focused object that is not a text field.
std::shared_ptr<TextField> asField(const std::shared_ptr<DisplayObject>& o) {
    return std::dynamic_pointer_cast<TextField>(o);
}

// The topmost visible field whose box holds `p` (stage twips).
std::shared_ptr<TextField> fieldAt(const SpriteInstance& s, const Matrix& m, Point p, int nesting) {
    const auto& children = s.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = it->second;
        if (!child->visible() || child->clipDepth() > 0) continue;
        const Matrix toStage = m * child->matrix();
        if (auto field = asField(child)) {
            // A field squashed to zero width or height has no inverse matrix, so the point cannot
            // be brought into its coordinates.
            if (toStage.determinant() == 0) continue;
            const Point local = toStage.inverted().apply(p);
            const Bounds b = field->localBounds();
            if (local.x >= b.xMin && local.x <= b.xMax && local.y >= b.yMin && local.y <= b.yMax)
                return field;
            // A missed field ends only this child's turn: the search goes on with what lies below
            // it.
            continue;
        }
        if (child->kind() == DisplayObject::Kind::Sprite && nesting < TimelineContext::kMaxNesting)
            if (auto f =
                    fieldAt(static_cast<const SpriteInstance&>(*child), toStage, p, nesting + 1))
                return f;
    }
    return nullptr;
}

// Appends the objects that take part in tab order, in child order with a clip ahead of its own
// content. Without tab indexes this is the order Tab follows.
void collectTabbable(
    const SpriteInstance& s, const Player& player,
    const std::function<bool(const SpriteInstance&)>& takesPointer,
    std::vector<std::pair<std::shared_ptr<DisplayObject>, Player::TabSetting>>& out, int nesting) {
    for (const auto& [depth, child] : s.children()) {
        // Skipping a hidden clip here also leaves out everything inside it.
        if (!child->visible()) continue;
        Player::TabSetting setting =
            player.tabSetting ? player.tabSetting(*child) : Player::TabSetting{};
        bool byKind = false;
        if (auto field = asField(child))
            byKind = field->options().input;
        else if (dynamic_cast<const ButtonInstance*>(child.get()))
            byKind = true;
        else if (child->kind() == DisplayObject::Kind::Sprite && takesPointer)
            byKind = takesPointer(static_cast<const SpriteInstance&>(*child));
        // A script's setting wins both ways: `enabled` false drops an input field, true adds a
        // plain clip. The kind decides only when it is unset.
        if (setting.enabled.value_or(byKind)) out.emplace_back(child, setting);
        if (child->kind() == DisplayObject::Kind::Sprite &&
            !dynamic_cast<const ButtonInstance*>(child.get()) &&
            nesting < TimelineContext::kMaxNesting)
            collectTabbable(static_cast<const SpriteInstance&>(*child), player, takesPointer, out,
                            nesting + 1);
    }
}

std::optional<EditKey> editKeyFor(int code, bool control) {
    using namespace key_code;
    switch (code) {
        case kLeft:
            return EditKey::Left;
        case kRight:
            return EditKey::Right;
        case kUp:
            return EditKey::Up;
        case kDown:
            return EditKey::Down;
        case kHome:
            return EditKey::Home;
        case kEnd:
            return EditKey::End;
        case kPageUp:
            return EditKey::PageUp;
        case kPageDown:
            return EditKey::PageDown;
        case kBackspace:
            return EditKey::Backspace;
        case kDelete:
            return EditKey::Delete;
        case kEnter:
            return EditKey::Enter;
        // Plain letters are no edit keys; they arrive as characters through `typeText`. Only with
        // control held does A select everything.
        case 'A':
            return control ? std::optional(EditKey::SelectAll) : std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

// An object taken off the stage counts as unfocused even while something else still keeps it
// alive.
std::shared_ptr<DisplayObject> Player::focus() const {
    auto f = focus_.lock();
    return f && !f->removed() ? f : nullptr;
}

void Player::setFocus(const std::shared_ptr<DisplayObject>& object) {
    auto old = focus();
    // Cleared before the early return, so `tabFocus` has to set it after calling here.
    focusByKeyboard_ = false;
    if (old == object) return;
    // The caret, the selection and the focus frame move with the focus.
    if (old) old->invalidate();
    if (object) object->invalidate();
    focus_ = object;
    if (auto field = asField(old)) field->setFocused(false);
    if (auto field = asField(object)) field->setFocused(true);
    context_.changed = true;
    // Runs last, so a handler already sees the new focus. `old` keeps the losing object alive
    // during the call.
    if (onFocusChange) onFocusChange(old.get(), object.get());
}

bool Player::keyDown(int keyCode) {
    keyboard_.press(keyCode);
    // Listeners run before the key is applied. The focus is looked up again afterwards, so a
    // handler that moves it decides which field gets the key.
    if (onKey) onKey(true);
    if (keyCode == key_code::kTab)
        tabFocus(keyboard_.isDown(key_code::kShift));
    else
        editFocused(keyCode);
    return std::exchange(context_.changed, false);
}

bool Player::keyUp(int keyCode) {
    keyboard_.release(keyCode);
    if (onKey) onKey(false);
    return std::exchange(context_.changed, false);
}

bool Player::editFocused(int keyCode) {
    auto field = asField(focus());
    if (!field) return false;
    const auto key = editKeyFor(keyCode, keyboard_.isDown(key_code::kControl));
    return key && field->edit(*key, keyboard_.isDown(key_code::kShift));
}

bool Player::typeText(std::u32string_view text) {
    if (text.empty()) return false;
    // Recorded even when no field has the focus; for "ab" it ends up as b. The empty check above
    // is needed because `back()` requires a character.
    keyboard_.lastAscii = text.back();
    if (auto field = asField(focus())) field->type(text);
    return std::exchange(context_.changed, false);
}

std::u32string Player::selectedText() const {
    auto field = asField(focus());
    return field && !field->options().password ? field->selectedChars() : std::u32string();
}

std::u32string Player::cutSelection() {
    auto field = asField(focus());
    // Returning early keeps a password from leaving through the cut text, and leaves the field's
    // content untouched.
    if (!field || field->options().password) return {};
    return field->cutSelection();
}

bool Player::blinkCaret() {
    auto field = asField(focus());
    if (!field || !field->options().input) return false;
    field->blink();
    return std::exchange(context_.changed, false);
}

bool Player::showsFocusRect() const {
    auto f = focus();
    return f && focusRect_ && focusByKeyboard_ && !asField(f);
}

bool Player::tabFocus(bool backward) {
    std::vector<std::pair<std::shared_ptr<DisplayObject>, TabSetting>> all;
    collectTabbable(*root_, *this, clipTakesPointer, all, 0);
    // With any tab index set, only the objects that have one take part, in index order.
    if (std::any_of(all.begin(), all.end(),
                    [](const auto& e) { return e.second.index.has_value(); })) {
        // Entries without an index must go first, as the sort reads every index unchecked. Equal
        // indexes keep their collected order: 3, none, 1, 3 becomes 1, 3, 3.
        std::erase_if(all, [](const auto& e) { return !e.second.index; });
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            return *a.second.index < *b.second.index;
        });
    }
    if (all.empty()) return false;
    const auto current = focus();
    auto it =
        std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == current; });
    // With no focus, or a focused object outside the list, forward starts at the first entry and
    // backward at the last.
    size_t next = 0;
    if (it == all.end())
        next = backward ? all.size() - 1 : 0;
    else {
        const size_t at = static_cast<size_t>(it - all.begin());
        // Both directions wrap. With three entries, backward from 0 gives (0 + 3 - 1) % 3 = 2 and
        // forward from 2 gives 0. Adding the size first keeps the unsigned value from going below
        // zero.
        next = backward ? (at + all.size() - 1) % all.size() : (at + 1) % all.size();
    }
    const auto target = all[next].first;
    setFocus(target);
    focusByKeyboard_ = true;
    // When the only entry already has the focus, `setFocus` returns early without invalidating, so
    // it is done here too.
    target->invalidate();
    if (auto field = asField(target)) field->setSelection(0, field->chars().size());
    context_.changed = true;
    return true;
}

// Called by `pointerDown` once the hot target is up to date. A live button or clip under the
// pointer takes precedence, and no field is searched for then.
bool Player::fieldPointerDown() {
    auto hot = pointer_.hot.lock();
    auto field =
        hot && !hot->removed() ? nullptr : fieldAt(*root_, root_->matrix(), pointer_.position, 0);
    // The topmost field decides alone: if it is not selectable, a selectable one beneath it does
    // not get the press.
    if (field && !field->options().selectable) field = nullptr;
    if (!field) {
        // A press elsewhere takes the focus from a text field only; a focused button or clip keeps
        // it.
        if (asField(focus())) setFocus(nullptr);
        return false;
    }
    if (focus() != field) setFocus(field);
    const Matrix toStage = field->stageMatrix();
    if (toStage.determinant() == 0) return false;
    field->pointerPress(toStage.inverted().apply(pointer_.position),
                        keyboard_.isDown(key_code::kShift));
    // From here `fieldPointerMove` extends the selection until `pointerUp` resets this.
    selecting_ = field;
    return true;
}

void Player::fieldPointerMove() {
    auto field = selecting_.lock();
    if (!field || field->removed() || !pointer_.down) return;
    const Matrix toStage = field->stageMatrix();
    if (toStage.determinant() == 0) return;
    // The position is not tested against the field's box, so a drag that leaves the field still
    // reaches it.
    field->pointerDrag(toStage.inverted().apply(pointer_.position));
}

}  // namespace swf
