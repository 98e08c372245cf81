#pragma once
// The glue between the second machine and the engine's timelines, for movies whose
// FileAttributes say they carry ABC scripts:
//
//   auto player = swf::Player::load(bytes);
//   swf::avm2::StageHost scripts(*player);   // hooks player->onScripts
//   scripts.start();                          // frame 1: its ABC, the document class, its script
//   player->start(); player->tick(); ...      // each tick: frame scripts, timers, the collector
//
// A tick's script step enters the main timeline's frame when it changed (loading that frame's
// ABC blocks, running the document class's frame script for it), runs the timers that are due,
// and then collects the machine's garbage, between scripts, with the host's roots.
#include <memory>

#include "avm2/Limits.h"
#include "avm2/MovieScripts.h"

namespace swf {
class Player;
}  // namespace swf

namespace swf::avm2 {

class StageHost {
public:
    // Scripts run under the movie's ScriptLimits, or the default limits without that tag.
    explicit StageHost(Player& player);
    StageHost(Player& player, const Limits& limits);
    ~StageHost();
    StageHost(const StageHost&) = delete;
    StageHost& operator=(const StageHost&) = delete;

    Machine& machine() { return scripts_.machine(); }
    MovieScripts& scripts() { return scripts_; }
    // Enters the frame the main timeline shows (frame 1 after load).
    void start();
    // A tick's script step.
    void runTick();
    // Objects the machine holds now (after the last collection and what came since).
    size_t liveObjects() { return machine().heap().size(); }

private:
    void enterShownFrame();
    void runTimers();
    void collectGarbage();

    Player& player_;
    MovieScripts scripts_;
    int enteredFrame_ = -1;
};

// The limits a movie's ScriptLimits tag asks for, or the defaults without one.
Limits scriptLimitsOf(const Movie& movie);

}  // namespace swf::avm2
