// The script host's side of input: button actions, drags and where the pointer is.
#include "avm1/TimelineHost.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"

namespace swf::avm {

void TimelineHost::runButtonActions(std::span<const uint8_t> actions, SpriteInstance& parent) {
    if (parent.removed()) return;
    // Input arrives between ticks: each event gets a budget of its own.
    vm_->newFrame();
    vm_->runActions(actions, clipFor(parent));
    // Frames the actions went to run their scripts now, before anything is drawn.
    runQueuedScripts();
    player_.markChanged();
}

void TimelineHost::startDrag(Clip& clip, bool lockCenter, std::optional<DragBounds> bounds) {
    // The instance itself, not one found again by its path: clips without an instance name (the
    // usual owners of mouseDown handlers) or sharing one would name another clip or the root.
    auto sprite = instanceOf(clip);
    if (!sprite) return;
    std::optional<Bounds> twips;
    if (bounds)
        twips = Bounds{bounds->left * 20, bounds->top * 20, bounds->right * 20, bounds->bottom * 20,
                       false};
    player_.startDrag(*sprite, lockCenter, twips);
}

void TimelineHost::endDrag() {
    player_.endDrag();
}

Point TimelineHost::pointerIn(const SpriteInstance& sprite) const {
    const Matrix toStage = sprite.stageMatrix();
    if (toStage.determinant() == 0) return {};
    return toStage.inverted().apply(player_.pointer());
}

}  // namespace swf::avm
