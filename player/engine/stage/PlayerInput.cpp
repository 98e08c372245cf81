// Pointer and key input: the button state machine (push buttons capture the pointer while
// pressed, menu buttons do not), key-press conditions, clip events, and clips dragged by scripts.
// A clip with button-like handlers goes through the same state machine as a button; its
// transitions become clip events instead of condition actions.
#include <algorithm>
#include <utility>

#include "stage/ButtonInstance.h"
#include "stage/HitTest.h"
#include "stage/Player.h"
#include "stage/TimelineSound.h"

namespace swf {
namespace {

namespace cond = button_condition;
using State = ButtonState;
using Target = std::shared_ptr<SpriteInstance>;
using TakesPointer = std::function<bool(const SpriteInstance&)>;
using HitArea = std::function<std::shared_ptr<SpriteInstance>(const SpriteInstance&)>;

Target alive(const std::weak_ptr<SpriteInstance>& weak) {
    auto t = weak.lock();
    return t && !t->removed() ? t : nullptr;
}

ButtonInstance* asButton(const Target& t) {
    return dynamic_cast<ButtonInstance*>(t.get());
}

State stateOf(const Target& t) {
    if (auto* button = asButton(t)) return button->state();
    return t->pointerState();
}

// Clips always act as push buttons.
bool tracksAsMenu(const Target& t) {
    auto* button = asButton(t);
    return button && button->definition().trackAsMenu;
}

// The clip event a button transition stands for.
uint32_t clipEventFor(uint16_t transition) {
    switch (transition) {
        case cond::kIdleToOverUp:
            return clip_event::kRollOver;
        case cond::kOverUpToIdle:
            return clip_event::kRollOut;
        case cond::kOverUpToOverDown:
            return clip_event::kPress;
        case cond::kOverDownToOverUp:
            return clip_event::kRelease;
        case cond::kOverDownToOutDown:
        case cond::kOverDownToIdle:
            return clip_event::kDragOut;
        case cond::kOutDownToOverDown:
        case cond::kIdleToOverDown:
            return clip_event::kDragOver;
        case cond::kOutDownToIdle:
            return clip_event::kReleaseOutside;
        default:
            return 0;
    }
}

// Puts the dragged clip under the pointer, keeping the offset it had when the drag began.
void moveDragged(PointerState& p) {
    auto dragged = p.dragged.lock();
    if (!dragged || dragged->removed() || !dragged->parent()) return;
    const Point local = dragged->parent()->stageMatrix().inverted().apply(p.position);
    Point at = p.lockCenter ? local : Point{local.x + p.dragOffset.x, local.y + p.dragOffset.y};
    if (p.dragBounds) {
        at.x =
            std::clamp(at.x, p.dragBounds->xMin, std::max(p.dragBounds->xMin, p.dragBounds->xMax));
        at.y =
            std::clamp(at.y, p.dragBounds->yMin, std::max(p.dragBounds->yMin, p.dragBounds->yMax));
    }
    Matrix m = dragged->matrix();
    m.tx = at.x, m.ty = at.y;
    dragged->setMatrix(m);
}

// The topmost button (or clip taking the pointer) whose area holds `p`: later depths first, a
// sprite's content above what lies below the sprite. Masks take no input, and what they hide
// takes none either.
Target buttonAt(const SpriteInstance& s, const Matrix& m, Point p, const TakesPointer& takes,
                const HitArea& hitArea, int nesting) {
    const auto& children = s.children();
    const MaskedChildren masks(s, m, p);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = it->second;
        if (!child->visible() || child->clipDepth() > 0 || !masks.admit(it->first, *child))
            continue;
        const Matrix childToStage = m * child->matrix();
        if (auto button = std::dynamic_pointer_cast<ButtonInstance>(child)) {
            if (button->hitTest(p, childToStage)) return button;
            continue;
        }
        if (child->kind() != DisplayObject::Kind::Sprite || nesting >= TimelineContext::kMaxNesting)
            continue;
        auto sprite = std::static_pointer_cast<SpriteInstance>(child);
        if (takes && takes(*sprite)) {
            // A clip given another as its hit area takes the pointer where that one draws.
            auto area = hitArea ? hitArea(*sprite) : nullptr;
            if (area ? objectContains(*area, area->stageMatrix(), p)
                     : objectContains(*sprite, childToStage, p))
                return sprite;
            continue;
        }
        if (auto hit = buttonAt(*sprite, childToStage, p, takes, hitArea, nesting + 1)) return hit;
    }
    return nullptr;
}

// The innermost clip (not the main timeline) holding the topmost thing drawn at `p`, leaving out
// `skip` and what lies inside it: what a dragged clip is dropped on.
std::shared_ptr<SpriteInstance> clipAt(const SpriteInstance& s, const Matrix& m, Point p,
                                       const SpriteInstance* skip, int nesting) {
    const auto& children = s.children();
    const MaskedChildren masks(s, m, p);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = it->second;
        if (child.get() == skip || !child->visible() || child->clipDepth() > 0 ||
            !masks.admit(it->first, *child))
            continue;
        const Matrix childToStage = m * child->matrix();
        const bool isButton = dynamic_cast<const ButtonInstance*>(child.get()) != nullptr;
        if (child->kind() == DisplayObject::Kind::Sprite && !isButton &&
            nesting < TimelineContext::kMaxNesting) {
            auto sprite = std::static_pointer_cast<SpriteInstance>(child);
            if (auto inner = clipAt(*sprite, childToStage, p, skip, nesting + 1)) return inner;
            if (objectContains(*sprite, childToStage, p)) return sprite;
            continue;
        }
        if (objectContains(*child, childToStage, p)) {
            if (!s.parent()) return nullptr;  // drawn on the main timeline itself
            return std::static_pointer_cast<SpriteInstance>(
                const_cast<SpriteInstance&>(s).shared_from_this());
        }
    }
    return nullptr;
}

void collectButtons(const SpriteInstance& s, std::vector<std::shared_ptr<ButtonInstance>>& out,
                    int nesting) {
    for (const auto& [depth, child] : s.children()) {
        if (auto button = std::dynamic_pointer_cast<ButtonInstance>(child))
            out.push_back(button);
        else if (child->kind() == DisplayObject::Kind::Sprite &&
                 nesting < TimelineContext::kMaxNesting)
            collectButtons(static_cast<const SpriteInstance&>(*child), out, nesting + 1);
    }
}

void runActions(Player& player, ButtonInstance& button,
                const std::vector<std::span<const uint8_t>>& lists) {
    if (lists.empty() || !player.onButtonActions || !button.parent()) return;
    // The actions may remove the button or its timeline; both stay alive until they finish.
    auto keepButton = button.shared_from_this();
    auto parent = std::static_pointer_cast<SpriteInstance>(button.parent()->shared_from_this());
    for (const auto& actions : lists) player.onButtonActions(actions, *parent);
}

// Moves the target to `to`, then runs what `transition` means to it: a button's condition
// actions, a clip's event handlers.
void transition(Player& player, const Target& target, State to, uint16_t transition) {
    if (!target) return;
    if (auto* button = asButton(target)) {
        button->setState(to);
        if (auto* sound = button->context().sound) sound->buttonTransition(*button, transition);
        runActions(player, *button, button->actionsFor(transition));
        return;
    }
    target->setPointerState(to);
    if (player.onClipEvent) player.onClipEvent(*target, clipEventFor(transition));
}

void broadcast(Player& player, uint32_t event, uint8_t keyCode = 0) {
    if (player.onInputEvent) player.onInputEvent(event, keyCode);
}

}  // namespace

bool Player::pointerMove(double x, double y) {
    const bool moved = pointer_.position.x != x || pointer_.position.y != y;
    pointer_.position = {x, y};
    PointerState& p = pointer_;

    moveDragged(p);
    if (moved) broadcast(*this, clip_event::kMouseMove);
    if (moved) fieldPointerMove();

    auto top = buttonAt(*root_, root_->matrix(), p.position, clipTakesPointer, clipHitArea, 0);
    auto hot = alive(p.hot);
    auto captured = alive(p.captured);
    if (!p.down) {
        if (hot && hot != top) transition(*this, hot, State::Idle, cond::kOverUpToIdle);
        if (top && top != hot) transition(*this, top, State::OverUp, cond::kIdleToOverUp);
        p.hot = top;
    } else if (captured) {
        const bool inside = top == captured;
        if (stateOf(captured) == State::OverDown && !inside)
            transition(*this, captured, State::OutDown, cond::kOverDownToOutDown);
        else if (stateOf(captured) == State::OutDown && inside)
            transition(*this, captured, State::OverDown, cond::kOutDownToOverDown);
    } else {
        // Pressed on a menu button or on nothing: menu buttons take the press over as the
        // pointer passes, push buttons wait for the release.
        if (hot && hot != top) transition(*this, hot, State::Idle, cond::kOverDownToIdle);
        const bool takes = top && tracksAsMenu(top);
        if (takes && top != hot) transition(*this, top, State::OverDown, cond::kIdleToOverDown);
        p.hot = takes ? top : nullptr;
    }
    return std::exchange(context_.changed, false);
}

bool Player::pointerDown() {
    const bool moved = pointerMove(pointer_.position.x, pointer_.position.y);
    pointer_.down = true;
    fieldPointerDown();
    broadcast(*this, clip_event::kMouseDown);
    if (auto hot = alive(pointer_.hot)) {
        if (!tracksAsMenu(hot)) pointer_.captured = hot;
        transition(*this, hot, State::OverDown, cond::kOverUpToOverDown);
    }
    return std::exchange(context_.changed, false) || moved;
}

bool Player::pointerWheel(int delta) {
    if (onWheel) onWheel(delta);
    return std::exchange(context_.changed, false);
}

void Player::changeStageSettings(const std::function<void(StageSettings&)>& change) {
    change(stageSettings_);
    if (onStageSettings) onStageSettings();
}

void Player::setViewSize(int width, int height, int scaleMode) {
    if (width == stageSettings_.viewWidth && height == stageSettings_.viewHeight) return;
    const bool known = stageSettings_.viewWidth > 0;
    stageSettings_.viewWidth = width;
    stageSettings_.viewHeight = height;
    if (known && scaleMode == 3 && onViewResized) onViewResized();
}

bool Player::pointerUp() {
    pointer_.down = false;
    selecting_.reset();
    broadcast(*this, clip_event::kMouseUp);
    if (auto captured = alive(pointer_.captured)) {
        if (stateOf(captured) == State::OverDown) {
            transition(*this, captured, State::OverUp, cond::kOverDownToOverUp);
            pointer_.hot = captured;
        } else {
            transition(*this, captured, State::Idle, cond::kOutDownToIdle);
            pointer_.hot.reset();
        }
    } else if (auto hot = alive(pointer_.hot); hot && stateOf(hot) == State::OverDown) {
        transition(*this, hot, State::OverUp, cond::kOverDownToOverUp);
    }
    pointer_.captured.reset();
    const bool changed = std::exchange(context_.changed, false);
    // What lies under the pointer now may differ from before the release.
    return pointerMove(pointer_.position.x, pointer_.position.y) || changed;
}

bool Player::keyPress(int keyCode) {
    if (keyCode <= 0 || keyCode > 0x7F) return false;
    const auto key = static_cast<uint8_t>(keyCode);
    broadcast(*this, clip_event::kKeyDown, key);
    broadcast(*this, clip_event::kKeyPress, key);
    std::vector<std::shared_ptr<ButtonInstance>> buttons;
    collectButtons(*root_, buttons, 0);
    for (const auto& b : buttons)
        if (!b->removed()) runActions(*this, *b, b->actionsForKey(key));
    return std::exchange(context_.changed, false);
}

bool Player::keyRelease(int keyCode) {
    if (keyCode <= 0 || keyCode > 0x7F) return false;
    broadcast(*this, clip_event::kKeyUp, static_cast<uint8_t>(keyCode));
    return std::exchange(context_.changed, false);
}

Point Player::pointer() const {
    return pointer_.position;
}

std::shared_ptr<SpriteInstance> Player::clipUnderPointer() const {
    return clipAt(*root_, root_->matrix(), pointer_.position, nullptr, 0);
}

bool Player::pointerOverButton() const {
    auto showsHand = [this](const std::shared_ptr<SpriteInstance>& b) {
        return !clipShowsHand || clipShowsHand(*b);
    };
    if (auto captured = alive(pointer_.captured))
        return stateOf(captured) == State::OverDown && showsHand(captured);
    auto hot = alive(pointer_.hot);
    return hot && showsHand(hot);
}

void Player::startDrag(SpriteInstance& clip, bool lockCenter, std::optional<Bounds> bounds) {
    pointer_.dragged = std::static_pointer_cast<SpriteInstance>(clip.shared_from_this());
    pointer_.lockCenter = lockCenter;
    pointer_.dragBounds = bounds;
    pointer_.dragOffset = {};
    if (clip.parent() && !lockCenter) {
        const Point local = clip.parent()->stageMatrix().inverted().apply(pointer_.position);
        pointer_.dragOffset = {clip.matrix().tx - local.x, clip.matrix().ty - local.y};
    }
    // Called from a script: the move is reported with the script's other changes.
    moveDragged(pointer_);
}

void Player::endDrag() {
    auto dragged = alive(pointer_.dragged);
    pointer_.dragged.reset();
    if (!dragged) return;
    dragged->setDropTarget(clipAt(*root_, root_->matrix(), pointer_.position, dragged.get(), 0));
}

}  // namespace swf
