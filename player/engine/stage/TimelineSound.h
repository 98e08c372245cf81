#pragma once
// What the timelines ask of the sound: the event sounds of a frame as it is shown, the streamed
// sound following its timeline (started at a frame's block, restarted after a jump, stopped with
// the clip), button transition sounds, and the main timeline's pace while its stream plays.
#include <memory>
#include <unordered_map>

#include "audio/Mixer.h"
#include "audio/SoundBank.h"
#include "audio/StreamPlayer.h"
#include "model/Movie.h"

namespace swf {

class SpriteInstance;
class ButtonInstance;

class TimelineSound {
public:
    TimelineSound(const Movie& movie, double frameRate, std::shared_ptr<audio::Mixer> mixer);
    ~TimelineSound();

    audio::Mixer& mixer() { return *mixer_; }
    audio::SoundBank& bank() { return bank_; }
    // The sound character `id`, or null.
    const SoundDef* sound(uint16_t id) const;

    // `clip` shows `frame`; `continuous` when it came from the frame before.
    void frameShown(SpriteInstance& clip, int frame, bool continuous);
    void clipStopped(const SpriteInstance& clip);
    // `transition` is a button_condition mask.
    void buttonTransition(const ButtonInstance& button, uint16_t transition);
    // How many frames the main timeline should move on this tick: 1 normally, 0 to wait for its
    // streamed sound, more to catch up with it (the actions of the frames passed still run).
    int framesDue(const SpriteInstance& root) const;
    // Once per tick: keeps streams fed and drops those of removed clips.
    void update();
    // Stops every sound, streams included.
    void stopAll();

private:
    struct Stream {
        std::weak_ptr<SpriteInstance> clip;
        std::unique_ptr<audio::StreamPlayer> player;
    };
    void startSound(const StartSound& start, const void* group);

    const Movie& movie_;
    double frameRate_;
    std::shared_ptr<audio::Mixer> mixer_;
    audio::SoundBank bank_;
    std::unordered_map<const SpriteInstance*, Stream> streams_;
};

}  // namespace swf
