#pragma once
// Button characters (DefineButton, DefineButton2) as read from the file, and the instance that
// shows one of their states on the display list and answers hit tests.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "format/BitReader.h"
#include "model/Geometry.h"
#include "stage/SpriteInstance.h"

namespace swf {

// Transition masks of a BUTTONCONDACTION's condition word.
namespace button_condition {
inline constexpr uint16_t kIdleToOverUp = 0x0001;       // roll over
inline constexpr uint16_t kOverUpToIdle = 0x0002;       // roll out
inline constexpr uint16_t kOverUpToOverDown = 0x0004;   // press
inline constexpr uint16_t kOverDownToOverUp = 0x0008;   // release
inline constexpr uint16_t kOverDownToOutDown = 0x0010;  // drag out (push)
inline constexpr uint16_t kOutDownToOverDown = 0x0020;  // drag over (push)
inline constexpr uint16_t kOutDownToIdle = 0x0040;      // release outside (push)
inline constexpr uint16_t kIdleToOverDown = 0x0080;     // drag over (menu)
inline constexpr uint16_t kOverDownToIdle = 0x0100;     // drag out (menu)
}  // namespace button_condition

struct ButtonRecord {
    enum State : uint8_t { Up = 0x01, Over = 0x02, Down = 0x04, Hit = 0x08 };
    uint8_t states = 0;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
};

struct ButtonAction {
    uint16_t conditions = 0;  // transition mask
    uint8_t keyCode = 0;      // 0 = no key condition
    std::span<const uint8_t> actions;
};

struct ButtonDef {
    uint16_t id = 0;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;  // in record order
};

// `buttonVersion` is 1 (DefineButton) or 2 (DefineButton2). Throws MovieError on bad data.
ButtonDef readButton(BitReader& r, int buttonVersion);
// DefineButtonCxform: applies its transform to every record of `button`.
void applyButtonCxform(BitReader& r, ButtonDef& button);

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

// Whether `p` (in the path's own coordinates) lies inside the filled area of `path`.
bool pathContains(const Path& path, Point p);

// Makes the display object for a button character.
std::shared_ptr<DisplayObject> makeButtonInstance(const Character* character,
                                                  TimelineContext& context, int nesting);

}  // namespace swf
