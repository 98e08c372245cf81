#include "avm2/StageHost.h"

#include "stage/Player.h"

namespace swf::avm2 {

Limits scriptLimitsOf(const Movie& movie) {
    const auto& tag = movie.scriptLimits();
    return tag ? Limits::fromScriptLimits(tag->maxRecursionDepth, tag->timeoutSeconds) : Limits{};
}

StageHost::StageHost(Player& player) : StageHost(player, scriptLimitsOf(player.movie())) {}

StageHost::StageHost(Player& player, const Limits& limits)
    : player_(player), scripts_(player.sharedMovie()) {
    machine().setLimits(limits);
    player_.onScripts = [this](Player&) { runTick(); };
    // Timers need ticks while the timeline stands still.
    player_.hasFrameHandlers = [this] { return !machine().timers.empty(); };
    machine().frameScripts.onPlayingChanged = [this](const Object* clip, bool playing) {
        if (clip != scripts_.root()) return;
        if (playing)
            player_.root().play();
        else
            player_.root().stop();
    };
}

StageHost::~StageHost() {
    player_.onScripts = nullptr;
    player_.hasFrameHandlers = nullptr;
}

void StageHost::start() {
    enterShownFrame();
    // The document class's constructor may stop the timeline before it is the root.
    if (!scripts_.isPlaying()) player_.root().stop();
    collectGarbage();
}

void StageHost::runTick() {
    enterShownFrame();
    scripts_.runTimers();
    collectGarbage();
}

void StageHost::enterShownFrame() {
    // The first machine's actions are not run in these movies; what the timeline queued for
    // them is dropped.
    player_.takeQueuedScripts();
    const int frame = player_.root().currentFrame();
    if (frame == enteredFrame_) return;
    enteredFrame_ = frame;
    scripts_.enterFrame(frame);
}

void StageHost::collectGarbage() {
    if (machine().heap().allocatedSinceCollection() > 0) scripts_.collectGarbage();
}

}  // namespace swf::avm2
