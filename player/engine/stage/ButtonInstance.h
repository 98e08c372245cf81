#pragma once
// The display object of a button character: shows the characters of one state on the display list
// and answers hit tests against the hit-state characters.
#include <memory>
#include <span>
#include <vector>

#include "model/Button.h"
#include "stage/SpriteInstance.h"

namespace swf {

class ButtonInstance : public SpriteInstance {
public:
    using State = ButtonState;

    ButtonInstance(const Character* character, const ButtonDef& def, TimelineContext& context,
                   int nesting);

    const ButtonDef& definition() const { return def_; }
    State state() const { return state_; }
    // Shows the characters of the state; children common to both states keep their identity.
    void setState(State state);
    // The action lists of the records whose conditions include `transition`, in record order.
    std::vector<std::span<const uint8_t>> actionsFor(uint16_t transition) const;
    std::vector<std::span<const uint8_t>> actionsForKey(uint8_t keyCode) const;

    // Whether `stagePoint` (twips) falls inside a fill of a hit-state character, with
    // `toStage` the matrix from this button's coordinates to the stage.
    bool hitTest(Point stagePoint, const Matrix& toStage) const;

private:
    const ButtonDef& def_;
    State state_ = State::Idle;
};

// Makes the display object for a button character.
std::shared_ptr<DisplayObject> makeButtonInstance(const Character* character,
                                                  TimelineContext& context, int nesting);

}  // namespace swf
