#pragma once
// Helpers for clip event tests: sprites made of one square, handler functions assigned from
// scripts, traces built from expressions, and input steps that include keys.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_button_support.h"

namespace cliptest {

namespace op = builder::op;
using builder::ActionAssembler;

// A one-frame sprite showing a square of `sizePx` pixels with its corner at the origin.
inline uint16_t squareClip(builder::MovieBuilder& m, int sizePx) {
    const uint16_t square = buttontest::square(m, sizePx, {40, 80, 160});
    builder::SpriteBuilder clip;
    clip.place(builder::Place::add(1, square));
    clip.showFrame();
    return m.defineSprite(clip);
}

// Pushes `object.member` (object "this" means the running handler's own clip).
inline ActionAssembler& pushMember(ActionAssembler& a, const std::string& object,
                                   const std::string& member) {
    return a.push(object).op(op::GetVariable).push(member).op(op::GetMember);
}

// trace(prefix + this._name)
inline ActionAssembler traceWithName(const std::string& prefix) {
    ActionAssembler a;
    a.push(prefix);
    pushMember(a, "this", "_name").op(op::Add2).op(op::Trace);
    return a;
}

// target.name = function () { body }
inline ActionAssembler& setHandler(ActionAssembler& a, const std::string& target,
                                   const std::string& name, const ActionAssembler& body) {
    a.push(target).op(op::GetVariable).push(name).defineFunction("", {}, body).op(op::SetMember);
    return a;
}

// One input step: "move X Y" (stage pixels), "down", "up", "key C" (a key goes down; C is one
// character or a number) or "keyup C".
inline void step(buttontest::Running& run, const std::string& s) {
    const auto keyCode = [&](const std::string& rest) {
        return rest.size() == 1 ? static_cast<int>(rest[0]) : std::stoi(rest);
    };
    if (s.rfind("keyup ", 0) == 0)
        run.player->keyRelease(keyCode(s.substr(6)));
    else if (s.rfind("key ", 0) == 0)
        run.player->keyPress(keyCode(s.substr(4)));
    else
        run.step(s);
}

}  // namespace cliptest
