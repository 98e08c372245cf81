#pragma once
// Button characters (DefineButton, DefineButton2) as read from the file: the character records
// of each state and the actions run on state transitions.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/Geometry.h"
#include "model/Sound.h"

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
    // DefineButtonSound, by transition: over to idle, idle to over, over to down, down to over.
    // A sound id of 0 plays nothing.
    std::array<StartSound, 4> sounds{};
};

}  // namespace swf
