#pragma once
// The movie's event sounds decoded once, at the mixer's rate, when first played; and starting
// one as a SOUNDINFO record says (stop, no-multiple, in and out points, loops, envelope).
#include <memory>
#include <unordered_map>

#include "audio/Mixer.h"
#include "model/Sound.h"

namespace swf::audio {

class SoundBank {
public:
    explicit SoundBank(int rate) : rate_(rate) {}
    // Null when the sound cannot be decoded here (said once on stderr).
    std::shared_ptr<const PcmBuffer> get(const SoundDef& sound);

private:
    int rate_;
    std::unordered_map<const SoundDef*, std::shared_ptr<const PcmBuffer>> decoded_;
};

// The voice settings a SOUNDINFO record asks for, its 44.1 kHz positions at `rate`.
VoiceSettings settingsFor(const SoundInfo& info, int rate);

// Starts or stops `sound` as `info` says, in `group`. Returns the voice, or 0 when nothing
// started (a stop, a no-multiple sound already playing, a sound that cannot be decoded).
Mixer::VoiceId startEventSound(Mixer& mixer, SoundBank& bank, const SoundDef& sound,
                               const SoundInfo& info, const void* group);

}  // namespace swf::audio
