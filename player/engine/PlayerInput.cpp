// Pointer and key input: the button state machine (push buttons capture the pointer while
// pressed, menu buttons do not), key-press conditions, and clips dragged by scripts.
#include <algorithm>
#include <utility>

#include "Button.h"
#include "Player.h"

namespace swf {
namespace {

namespace cond = button_condition;
using State = ButtonInstance::State;

std::shared_ptr<ButtonInstance> alive(const std::weak_ptr<ButtonInstance>& weak) {
    auto b = weak.lock();
    return b && !b->removed() ? b : nullptr;
}

Matrix toStage(const DisplayObject& o) {
    Matrix m = o.matrix();
    for (const SpriteInstance* p = o.parent(); p; p = p->parent()) m = p->matrix() * m;
    return m;
}

// Puts the dragged clip under the pointer, keeping the offset it had when the drag began.
void moveDragged(PointerState& p) {
    auto dragged = p.dragged.lock();
    if (!dragged || dragged->removed() || !dragged->parent()) return;
    const Point local = toStage(*dragged->parent()).inverted().apply(p.position);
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

// The topmost button whose hit area holds `p`: later depths first, a sprite's content above
// what lies below the sprite. Masks take no input.
std::shared_ptr<ButtonInstance> buttonAt(const SpriteInstance& s, const Matrix& m, Point p,
                                         int nesting) {
    const auto& children = s.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = it->second;
        if (!child->visible() || child->clipDepth() > 0) continue;
        const Matrix childToStage = m * child->matrix();
        if (auto button = std::dynamic_pointer_cast<ButtonInstance>(child)) {
            if (button->hitTest(p, childToStage)) return button;
            continue;
        }
        if (child->kind() != DisplayObject::Kind::Sprite || nesting >= TimelineContext::kMaxNesting)
            continue;
        const auto& sprite = static_cast<const SpriteInstance&>(*child);
        if (auto hit = buttonAt(sprite, childToStage, p, nesting + 1)) return hit;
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

// Moves the button to `to` and runs the actions of `transition` after the change.
void transition(Player& player, const std::shared_ptr<ButtonInstance>& button, State to,
                uint16_t transition) {
    if (!button) return;
    button->setState(to);
    runActions(player, *button, button->actionsFor(transition));
}

}  // namespace

bool Player::pointerMove(double x, double y) {
    pointer_.position = {x, y};
    PointerState& p = pointer_;

    moveDragged(p);

    auto top = buttonAt(*root_, root_->matrix(), p.position, 0);
    auto hot = alive(p.hot);
    auto captured = alive(p.captured);
    if (!p.down) {
        if (hot && hot != top) transition(*this, hot, State::Idle, cond::kOverUpToIdle);
        if (top && top != hot) transition(*this, top, State::OverUp, cond::kIdleToOverUp);
        p.hot = top;
    } else if (captured) {
        const bool inside = top == captured;
        if (captured->state() == State::OverDown && !inside)
            transition(*this, captured, State::OutDown, cond::kOverDownToOutDown);
        else if (captured->state() == State::OutDown && inside)
            transition(*this, captured, State::OverDown, cond::kOutDownToOverDown);
    } else {
        // Pressed on a menu button or on nothing: menu buttons take the press over as the
        // pointer passes, push buttons wait for the release.
        if (hot && hot != top) transition(*this, hot, State::Idle, cond::kOverDownToIdle);
        const bool takes = top && top->definition().trackAsMenu;
        if (takes && top != hot) transition(*this, top, State::OverDown, cond::kIdleToOverDown);
        p.hot = takes ? top : nullptr;
    }
    return std::exchange(context_.changed, false);
}

bool Player::pointerDown() {
    const bool moved = pointerMove(pointer_.position.x, pointer_.position.y);
    pointer_.down = true;
    if (auto hot = alive(pointer_.hot)) {
        if (!hot->definition().trackAsMenu) pointer_.captured = hot;
        transition(*this, hot, State::OverDown, cond::kOverUpToOverDown);
    }
    return std::exchange(context_.changed, false) || moved;
}

bool Player::pointerUp() {
    pointer_.down = false;
    if (auto captured = alive(pointer_.captured)) {
        if (captured->state() == State::OverDown) {
            transition(*this, captured, State::OverUp, cond::kOverDownToOverUp);
            pointer_.hot = captured;
        } else {
            transition(*this, captured, State::Idle, cond::kOutDownToIdle);
            pointer_.hot.reset();
        }
    } else if (auto hot = alive(pointer_.hot); hot && hot->state() == State::OverDown) {
        transition(*this, hot, State::OverUp, cond::kOverDownToOverUp);
    }
    pointer_.captured.reset();
    const bool changed = std::exchange(context_.changed, false);
    // What lies under the pointer now may differ from before the release.
    return pointerMove(pointer_.position.x, pointer_.position.y) || changed;
}

bool Player::keyPress(int keyCode) {
    if (keyCode <= 0 || keyCode > 0x7F) return false;
    std::vector<std::shared_ptr<ButtonInstance>> buttons;
    collectButtons(*root_, buttons, 0);
    for (const auto& b : buttons)
        if (!b->removed()) runActions(*this, *b, b->actionsForKey(static_cast<uint8_t>(keyCode)));
    return std::exchange(context_.changed, false);
}

Point Player::pointer() const {
    return pointer_.position;
}

bool Player::pointerOverButton() const {
    if (auto captured = alive(pointer_.captured)) return captured->state() == State::OverDown;
    return alive(pointer_.hot) != nullptr;
}

void Player::startDrag(SpriteInstance& clip, bool lockCenter, std::optional<Bounds> bounds) {
    pointer_.dragged = std::static_pointer_cast<SpriteInstance>(clip.shared_from_this());
    pointer_.lockCenter = lockCenter;
    pointer_.dragBounds = bounds;
    pointer_.dragOffset = {};
    if (clip.parent() && !lockCenter) {
        const Point local = toStage(*clip.parent()).inverted().apply(pointer_.position);
        pointer_.dragOffset = {clip.matrix().tx - local.x, clip.matrix().ty - local.y};
    }
    // Called from a script: the move is reported with the script's other changes.
    moveDragged(pointer_);
}

void Player::endDrag() {
    pointer_.dragged.reset();
}

}  // namespace swf
