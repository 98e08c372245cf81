#pragma once
// Buttons for movies built in code: DefineButton2 with state records and condition actions,
// DefineButton with its single release action list, and DefineButtonCxform.
//
//   builder::ButtonBuilder b;
//   b.record(builder::ButtonBuilder::kAllStates, square, 1);
//   b.on(builder::button_cond::Release, ActionAssembler().push("hi").op(op::Trace));
//   uint16_t id = builder::defineButton(movie, b);
#include <cstdint>
#include <vector>

#include "ActionAssembler.h"
#include "MovieBuilder.h"

namespace builder {

// Transition masks of a condition record.
namespace button_cond {
enum : uint16_t {
    RollOver = 0x0001,        // IdleToOverUp
    RollOut = 0x0002,         // OverUpToIdle
    Press = 0x0004,           // OverUpToOverDown
    Release = 0x0008,         // OverDownToOverUp
    DragOut = 0x0010,         // OverDownToOutDown
    DragOver = 0x0020,        // OutDownToOverDown
    ReleaseOutside = 0x0040,  // OutDownToIdle
    MenuDragOver = 0x0080,    // IdleToOverDown
    MenuDragOut = 0x0100,     // OverDownToIdle
};
}  // namespace button_cond

class ButtonBuilder {
public:
    enum State : uint8_t { Up = 0x01, Over = 0x02, Down = 0x04, Hit = 0x08 };
    static constexpr uint8_t kAllStates = Up | Over | Down | Hit;

    // A character shown in `states` at `depth` inside the button.
    ButtonBuilder& record(uint8_t states, uint16_t character, uint16_t depth,
                          const Matrix& matrix = {}, const ColorTransform& cx = {});
    // Actions run on the transitions in `conditions` (button_cond masks).
    ButtonBuilder& on(uint16_t conditions, const ActionAssembler& actions);
    // Actions run when the key with `keyCode` is pressed (1..126).
    ButtonBuilder& onKey(uint8_t keyCode, const ActionAssembler& actions);
    ButtonBuilder& trackAsMenu(bool menu = true) { return menu_ = menu, *this; }

    // DefineButton2 body.
    std::vector<uint8_t> body(uint16_t id) const;
    // DefineButton body: records without colour transforms and `releaseActions`.
    std::vector<uint8_t> button1Body(uint16_t id, const ActionAssembler& releaseActions) const;

private:
    struct Record {
        uint8_t states;
        uint16_t character, depth;
        Matrix matrix;
        ColorTransform cx;
    };
    struct Condition {
        uint16_t word;
        std::vector<uint8_t> actions;
    };
    void writeRecords(ByteWriter& w, bool withCx) const;

    std::vector<Record> records_;
    std::vector<Condition> conditions_;
    bool menu_ = false;
};

// Each returns the new button's id.
uint16_t defineButton(MovieBuilder& movie, const ButtonBuilder& button);
uint16_t defineButton1(MovieBuilder& movie, const ButtonBuilder& button,
                       const ActionAssembler& releaseActions);
void defineButtonCxform(MovieBuilder& movie, uint16_t buttonId, const ColorTransform& cx);

}  // namespace builder
