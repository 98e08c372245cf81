/*
 * Starts event sounds and streamed sound as timelines and buttons ask for them, and lets a playing
 * stream set the timeline's pace. Each clip that has started a stream owns one entry in streams_,
 * keyed by its address. frameShown creates and starts the players, update feeds or drops them, and
 * framesDue compares what is heard with what is shown.
 */
#include "stage/TimelineSound.h"

#include <algorithm>

#include "stage/ButtonInstance.h"
#include "stage/SpriteInstance.h"

namespace swf {
namespace {

// How far ahead of what is heard a stream is decoded: more than the output's buffer and a tick.
constexpr double kStreamLeadSeconds = 0.5;
// A timeline far behind its sound catches up by at most this many frames per tick.
constexpr int kMaxCatchUpFrames = 30;

// Maps a transition to its slot in the button definition's sounds, or -1 for none. The whole mask
// is compared, so a value that merely contains one of these conditions does not match.
int buttonSoundIndex(uint16_t transition) {
    switch (transition) {
        case button_condition::kOverUpToIdle:
            return 0;
        case button_condition::kIdleToOverUp:
            return 1;
        case button_condition::kOverUpToOverDown:
            return 2;
        case button_condition::kOverDownToOverUp:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

// bank_ takes its rate through mixer_, so mixer_ must stay declared before it and must not be
// null. The movie is held by reference and has to outlive this object.
TimelineSound::TimelineSound(const Movie& movie, double frameRate,
                             std::shared_ptr<audio::Mixer> mixer)
    : movie_(movie), frameRate_(frameRate), mixer_(std::move(mixer)), bank_(mixer_->rate()) {}

TimelineSound::~TimelineSound() = default;

const SoundDef* TimelineSound::sound(uint16_t id) const {
    const Character* c = movie_.character(id);
    return c ? c->sound.get() : nullptr;
}

void TimelineSound::startSound(const StartSound& start, const void* group) {
    uint16_t id = start.soundId;
    // A class name takes precedence over the numeric id; a name that is not exported gives 0 and
    // does not fall back to soundId.
    if (!start.className.empty()) {
        auto it = movie_.exports().find(start.className);
        id = it == movie_.exports().end() ? 0 : it->second;
    }
    if (const SoundDef* def = sound(id))
        audio::startEventSound(*mixer_, bank_, *def, start.info, group);
}

void TimelineSound::frameShown(SpriteInstance& clip, int frame, bool continuous) {
    const FrameDef& def = clip.timeline().frames[static_cast<size_t>(frame)];
    for (const StartSound& start : def.sounds) startSound(start, &clip);

    if (!clip.timeline().streamHead) return;
    auto it = streams_.find(&clip);
    // A stream that follows the frame just plays on; otherwise it is started again below if the
    // frame has a block.
    if (continuous && it != streams_.end() && it->second.player->follow(frame)) return;
    // With no block there is nothing to start here. A jump stops the old stream, while a plain
    // step leaves it as it was.
    if (!def.streamBlock) {
        if (!continuous && it != streams_.end()) it->second.player->stop();
        return;
    }
    if (it == streams_.end()) {
        auto self = std::static_pointer_cast<SpriteInstance>(clip.shared_from_this());
        Stream s{self, std::make_unique<audio::StreamPlayer>(clip.timeline(), *mixer_, frameRate_,
                                                             &clip)};
        it = streams_.emplace(&clip, std::move(s)).first;
    }
    it->second.player->start(frame);
    // Fed at once instead of waiting for the next update. At 44100 frames per second the lead is
    // 22050.
    it->second.player->topUp(static_cast<uint64_t>(mixer_->rate() * kStreamLeadSeconds));
}

void TimelineSound::clipStopped(const SpriteInstance& clip) {
    auto it = streams_.find(&clip);
    if (it != streams_.end()) it->second.player->stop();
}

void TimelineSound::buttonTransition(const ButtonInstance& button, uint16_t transition) {
    const int index = buttonSoundIndex(transition);
    if (index < 0) return;
    const StartSound& start = button.definition().sounds[static_cast<size_t>(index)];
    if (start.soundId != 0) startSound(start, &button);
}

int TimelineSound::framesDue(const SpriteInstance& root) const {
    auto it = streams_.find(&root);
    if (it == streams_.end() || !mixer_->driven()) return 1;
    const audio::StreamPlayer& stream = *it->second.player;
    // A stream that has ended no longer sets the pace.
    if (!stream.playing() || !stream.covers(root.currentFrame())) return 1;
    // With frame 10 shown, hearing frame 12 gives 2, hearing frame 9 gives 0 so the picture waits,
    // and hearing frame 60 gives 30, leaving the rest to later ticks.
    return std::clamp(stream.frameHeard() - root.currentFrame(), 0, kMaxCatchUpFrames);
}

void TimelineSound::update() {
    const auto lead = static_cast<uint64_t>(mixer_->rate() * kStreamLeadSeconds);
    for (auto it = streams_.begin(); it != streams_.end();) {
        auto clip = it->second.clip.lock();
        // The weak pointer decides this, as the key may point to a clip that is gone. Erasing
        // destroys the player and frees the address as a key for a later clip.
        if (!clip || clip->removed()) {
            it = streams_.erase(it);
            continue;
        }
        it->second.player->topUp(lead);
        ++it;
    }
}

void TimelineSound::stopAll() {
    // The entries stay, so a clip shown again restarts its existing player.
    for (auto& [clip, stream] : streams_) stream.player->stop();
    mixer_->stopAll();
}

}  // namespace swf
