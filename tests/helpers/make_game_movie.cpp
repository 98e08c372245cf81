// Writes the small game the end-to-end test plays: three targets attached from an exported
// symbol, a square drawn with the drawing methods and moved by the arrow keys (Key.isDown), a
// score in a text field and an input field for the player's name bound to a variable. Enter
// reports "name score x" by running PROGRAM with OUTFILE first (the shell's exec command).
//
//   make_game_movie OUT.swf PROGRAM OUTFILE
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "MovieBuilder.h"

namespace {

namespace op = builder::op;
using builder::ActionAssembler;
using builder::PushValue;

// Leaves the operands as CallMethod pops them: method name on top, then object, argument count and
// first argument. So the arguments are pushed last to first: attachMovie("dot", "t0", 1) pushes 1,
// "t0", "dot", then 3. The closing Pop drops the return value, which would otherwise stay on the
// stack after each call.
ActionAssembler& call(ActionAssembler& a, const std::string& object, const std::string& method,
                      const std::vector<PushValue>& args) {
    for (auto v = args.rbegin(); v != args.rend(); ++v) a.push(*v);
    return a.push(static_cast<int>(args.size()))
        .push(object)
        .op(op::GetVariable)
        .push(method)
        .op(op::CallMethod)
        .op(op::Pop);
}

// SetVariable pops the value first and the name under it, so the path has to be pushed before the
// value.
ActionAssembler& assign(ActionAssembler& a, const std::string& path, const PushValue& v) {
    return a.push(path).push(v).op(op::SetVariable);
}

// path += step
ActionAssembler& addTo(ActionAssembler& a, const std::string& path, int step) {
    // The path goes on twice because GetVariable consumes the upper copy and SetVariable needs the
    // lower one. With hero._x at 40 and a step of -4 the stack ends as "hero._x", 36.
    return a.push(path).push(path).op(op::GetVariable).push(step).op(op::Add2).op(op::SetVariable);
}

// if (Key.isDown(code)) path += step
void moveOnKey(ActionAssembler& a, int code, const std::string& path, int step) {
    // The key code makes the label unique, since all four key tests are assembled into one
    // function body.
    const std::string skip = "skip" + std::to_string(code);
    a.push(code).push(1).push("Key").op(op::GetVariable).push("isDown").op(op::CallMethod);
    // The branch jumps on true, so the result is inverted to skip the step while the key is up.
    a.op(op::Not).branchIfTrue(skip);
    addTo(a, path, step);
    a.label(skip);
}

// if (t._visible && hero.hitTest(t)) { t._visible = false; score++; show the score }
void collect(ActionAssembler& a, const std::string& target) {
    const std::string skip = "miss" + target;
    // A target already hidden is passed over, so it scores once even while the hero stays on it.
    a.push(target + "._visible").op(op::GetVariable).op(op::Not).branchIfTrue(skip);
    // The clip itself is the argument, not its name, so hitTest compares the two clips' bounds.
    a.push(target).op(op::GetVariable).push(1).push("hero").op(op::GetVariable);
    a.push("hitTest").op(op::CallMethod).op(op::Not).branchIfTrue(skip);
    assign(a, target + "._visible", false);
    addTo(a, "score", 1);
    // Add2 joins as text once one operand is a string, so a score of 1 gives "Score: 1"; in addTo
    // both operands are numbers and it adds.
    a.push("scoreField.text").push("Score: ").push("score").op(op::GetVariable).op(op::Add2);
    a.op(op::SetVariable);
    a.label(skip);
}

// Everything is set up by the script of a single frame; later work runs from two handlers it
// installs, onEnterFrame on the root and onKeyDown on a listener object.
std::vector<uint8_t> gameMovie(const std::string& program, const std::string& outFile) {
    builder::MovieBuilder movie({.version = 6, .width = 320, .height = 240, .frameRate = 24});
    movie.setBackground({0xf0, 0xf0, 0xe0});
    builder::ShapeBuilder dotShape;
    // Shape coordinates are twips, twenty to a pixel, while the script's drawing methods further
    // down take pixels.
    dotShape.rectangle(-200, -200, 400, 400,
                       dotShape.addFill(builder::FillSpec::solid({0xd0, 0x30, 0x30})));
    builder::SpriteBuilder dot;
    dot.place(builder::Place::add(1, movie.defineShape(dotShape)));
    dot.showFrame();
    const uint16_t dotId = movie.defineSprite(dot);
    // ExportAssets body: a 16-bit count of one, the 16-bit character id, low byte first, then the
    // zero-terminated name attachMovie looks up. For id 2 that is 1, 0, 2, 0, "dot", 0.
    std::vector<uint8_t> exportBody{1, 0, static_cast<uint8_t>(dotId),
                                    static_cast<uint8_t>(dotId >> 8)};
    for (char c : std::string("dot")) exportBody.push_back(static_cast<uint8_t>(c));
    exportBody.push_back(0);
    movie.rawTag(56, exportBody);

    ActionAssembler a;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "t" + std::to_string(i);
        // Each clip and text field on the root needs a depth of its own, as a new one at a taken
        // depth replaces the old.
        call(a, "_root", "attachMovie", {"dot", name, i + 1});
        // The targets stand at x 80, 120 and 160 on the hero's own height, so holding the right
        // arrow alone reaches them all.
        assign(a, name + "._x", 80 + 40 * i);
        assign(a, name + "._y", 100);
    }
    call(a, "_root", "createEmptyMovieClip", {"hero", 10});
    call(a, "hero", "beginFill", {0x3366cc});
    call(a, "hero", "moveTo", {-10, -10});
    for (auto [x, y] : {std::pair{10, -10}, {10, 10}, {-10, 10}, {-10, -10}})
        call(a, "hero", "lineTo", {x, y});
    call(a, "hero", "endFill", {});
    assign(a, "hero._x", 40);
    assign(a, "hero._y", 100);
    assign(a, "score", 0);
    call(a, "_root", "createTextField", {"scoreField", 20, 5, 5, 200, 22});
    assign(a, "scoreField.text", "Score: 0");
    call(a, "_root", "createTextField", {"nameField", 21, 5, 200, 150, 22});
    assign(a, "nameField.type", "input");
    assign(a, "nameField.border", true);
    assign(a, "nameField.background", true);
    // Typed text lands in the root variable playerName, which the Enter report reads.
    assign(a, "nameField.variable", "playerName");

    ActionAssembler frame;
    // Keys are tested independently, so two held arrows move diagonally and opposite ones cancel.
    // The moves come before the hit tests, which therefore see this frame's position.
    moveOnKey(frame, 37, "hero._x", -4);
    moveOnKey(frame, 39, "hero._x", 4);
    moveOnKey(frame, 38, "hero._y", -4);
    moveOnKey(frame, 40, "hero._y", 4);
    for (int i = 0; i < 3; ++i) collect(frame, "t" + std::to_string(i));
    // An unnamed function is left on the stack as a value, completing the object, name and value
    // that SetMember takes.
    a.push("_root").op(op::GetVariable).push("onEnterFrame").defineFunction("", {}, frame);
    a.op(op::SetMember);

    ActionAssembler report;
    report.push(0).push("Key").op(op::GetVariable).push("getCode").op(op::CallMethod);
    // The listener hears every key, so codes other than 13, Enter, leave without reporting.
    report.push(13).op(op::Equals2).op(op::Not).branchIfTrue("notEnter");
    // The address stays at the bottom while the command line is built above it, because getUrl2
    // pops the target string first. For player Ann with two points at x 120 the line ends in "Ann
    // 2 120".
    report.push("FSCommand:exec");
    report.push("'" + program + "' '" + outFile + "' ");
    report.push("playerName").op(op::GetVariable).op(op::Add2).push(" ").op(op::Add2);
    report.push("score").op(op::GetVariable).op(op::Add2).push(" ").op(op::Add2);
    report.push("hero._x").op(op::GetVariable).op(op::Add2);
    report.getUrl2(0);
    report.label("notEnter");
    a.push("reporter").push(0).op(op::InitObject).op(op::SetVariable);
    a.push("reporter").op(op::GetVariable).push("onKeyDown").defineFunction("", {}, report);
    a.op(op::SetMember);
    a.push("reporter").op(op::GetVariable).push(1).push("Key").op(op::GetVariable);
    a.push("addListener").op(op::CallMethod).op(op::Pop);
    // A stopped root still gets onEnterFrame, so the game keeps running on its one frame.
    a.op(op::Stop);
    builder::addDoAction(movie, a);
    movie.showFrame();
    return movie.build();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_game_movie OUT.swf PROGRAM OUTFILE\n";
        return 2;
    }
    const auto bytes = gameMovie(argv[2], argv[3]);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
