/*
 * Builds the demo's row of buttons from one table of commands, so the table's order is also the
 * order on the stage. The face and hit shapes are defined once and shared by all the buttons,
 * while each button gets its own label and release action. That action stores the command in the
 * status variable, which the text placed over the status box displays.
 */
#include "Buttons.h"

#include <array>
#include <string>

#include "ActionAssembler.h"
#include "ButtonBuilder.h"
#include "DemoLayout.h"
#include "Labels.h"

namespace demo {
namespace {

using builder::ButtonBuilder;
using builder::FillSpec;
using builder::LineSpec;
using builder::Place;
using builder::Rgba;
using builder::ShapeBuilder;

// A harmless program every desktop has: the file manager on the folder the shell runs in. The
// shell runs it without a shell, so there is nothing to expand in it.
constexpr std::array kCommands{
    DemoCommand{"Full screen", "fullscreen", "true"},
    DemoCommand{"Window", "fullscreen", "false"},
    DemoCommand{"Scaling on", "allowscale", "true"},
    DemoCommand{"Scaling off", "allowscale", "false"},
    DemoCommand{"Menu on", "showmenu", "true"},
    DemoCommand{"Menu off", "showmenu", "false"},
    DemoCommand{"Open folder", "exec", "xdg-open ."},
    DemoCommand{"Quit", "quit", ""},
};

uint16_t defineFace(builder::MovieBuilder& movie, Rgba top, Rgba bottom, Rgba edge) {
    const int w = twips(kButtonWidth), h = twips(kButtonHeight);
    ShapeBuilder s;
    FillSpec shade = FillSpec::linear({{0, top}, {255, bottom}}, 0, 0, w, h);
    // Gradients are defined on a square from -16384 to 16384. This quarter turn maps its x axis to
    // the button's y: with h = 800 twips, -16384 lands at 400 - 400 = 0 and 16384 at 800.
    shade.matrix = {0, h / 32768.0, -w / 32768.0, 0, w / 2, h / 2};  // top to bottom
    s.roundedRectangle(0, 0, w, h, twips(8), s.addFill(shade),
                       s.addLine(LineSpec::solid(30, edge)));
    return movie.defineShape(s);
}

// The hit state is never drawn, it only marks where the mouse counts, so its colour doesn't
// matter. The plain rectangle also takes in the corners that the face rounds off.
uint16_t defineHitArea(builder::MovieBuilder& movie) {
    ShapeBuilder s;
    s.rectangle(0, 0, twips(kButtonWidth), twips(kButtonHeight),
                s.addFill(FillSpec::solid({0, 0, 0})));
    return movie.defineShape(s);
}

// Shows what is being sent, then sends it: the status line changes even when the shell ignores
// the command.
builder::ActionAssembler sendCommand(const DemoCommand& c) {
    std::string shown = c.command;
    // A command without arguments gets no trailing space: "quit" stays as it is, while
    // "fullscreen" becomes "fullscreen true".
    if (*c.args) shown += std::string(" ") + c.args;
    builder::ActionAssembler a;
    // SetVariable takes the value from the top of the stack and the name from below it, so the
    // name is pushed first.
    a.push(kStatusVariable).push(shown).op(builder::op::SetVariable);
    a.getUrl(std::string("FSCommand:") + c.command, c.args);
    return a;
}

void addStatusBox(builder::MovieBuilder& movie, uint16_t depth) {
    ShapeBuilder s;
    s.roundedRectangle(twips(kButtonLeft), twips(kStatusTop), twips(kStageWidth - 2 * kButtonLeft),
                       twips(kStatusHeight), twips(6),
                       s.addFill(FillSpec::solid({0x0c, 0x16, 0x2a})),
                       s.addLine(LineSpec::solid(20, {0x3a, 0x5a, 0x8a})));
    movie.place(Place::add(depth, movie.defineShape(s)));
}

}  // namespace

// The span points at a constant array of static lifetime, so callers may keep it.
std::span<const DemoCommand> demoCommands() {
    return kCommands;
}

void addButtonRow(builder::MovieBuilder& movie) {
    const uint16_t up =
        defineFace(movie, {0x3b, 0x5f, 0x96}, {0x22, 0x3b, 0x63}, {0x8f, 0xb4, 0xe8});
    const uint16_t over =
        defineFace(movie, {0x55, 0x83, 0xc9}, {0x2f, 0x52, 0x8a}, {0xd6, 0xe6, 0xff});
    const uint16_t down =
        defineFace(movie, {0x1a, 0x2e, 0x4f}, {0x2b, 0x47, 0x75}, {0xd6, 0xe6, 0xff});
    const uint16_t hit = defineHitArea(movie);

    // The local name hides the namespace only in plain use; before :: the compiler looks for
    // namespaces and types, so depth::kStatus still works below.
    uint16_t depth = depth::kButtons;
    int left = kButtonLeft;
    // Eight buttons take depths 20 to 27. The last starts at 9 + 7 * 66 = 471 pixels and ends at
    // 531, leaving the same 9-pixel margin as on the left.
    for (const DemoCommand& c : kCommands) {
        ButtonBuilder b;
        b.record(ButtonBuilder::Up, up, 1)
            .record(ButtonBuilder::Over, over, 1)
            .record(ButtonBuilder::Down, down, 1)
            .record(ButtonBuilder::Hit, hit, 1);
        // The label lies above the face at depth 2 inside the button and is in the three visible
        // states only; the hit shape alone decides what can be clicked.
        if (auto label = defineButtonLabel(movie, c.label))
            b.record(ButtonBuilder::Up | ButtonBuilder::Over | ButtonBuilder::Down, *label, 2);
        b.on(builder::button_cond::Release, sendCommand(c));
        movie.place(Place::add(depth++, builder::defineButton(movie, b))
                        .withMatrix(builder::Matrix::translate(twips(left), twips(kButtonTop))));
        left += kButtonPitch;
    }
    addStatusBox(movie, depth::kStatus);
    // One depth above the box, so the text isn't covered by its fill.
    addStatusLine(movie, depth::kStatus + 1);
}

}  // namespace demo
