#pragma once
// Helpers for button tests: coloured squares, a Player with its script host whose trace lines
// are kept, and synthetic pointer steps in stage pixels.
#include <memory>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "ButtonBuilder.h"
#include "MovieBuilder.h"
#include "avm1/TimelineHost.h"
#include "stage/Player.h"

namespace buttontest {

inline uint16_t square(builder::MovieBuilder& m, int sizePx, builder::Rgba color) {
    builder::ShapeBuilder s;
    s.rectangle(0, 0, sizePx * 20, sizePx * 20, s.addFill(builder::FillSpec::solid(color)));
    return m.defineShape(s);
}

inline builder::ActionAssembler traceOf(const std::string& text) {
    builder::ActionAssembler a;
    a.push(text).op(builder::op::Trace);
    return a;
}

struct Running {
    explicit Running(const builder::MovieBuilder& m)
        : player(swf::Player::load(m.build())),
          scripts(std::make_unique<swf::avm::TimelineHost>(*player)) {
        scripts->onTrace = [this](const std::string& t) { traces.push_back(t); };
        scripts->runQueuedScripts();
        player->play();
    }
    // One step of a pointer script: "move X Y" (stage pixels), "down" or "up".
    void step(const std::string& s) {
        if (s == "down") {
            player->pointerDown();
        } else if (s == "up") {
            player->pointerUp();
        } else {
            double x = 0, y = 0;
            if (std::sscanf(s.c_str(), "move %lf %lf", &x, &y) != 2) throw std::runtime_error(s);
            player->pointerMove(x * 20, y * 20);
        }
    }
    std::vector<std::string> take() { return std::exchange(traces, {}); }

    std::unique_ptr<swf::Player> player;
    std::unique_ptr<swf::avm::TimelineHost> scripts;
    std::vector<std::string> traces;
};

}  // namespace buttontest
