/*
 * Turns a movie's sound and its playing instructions into a mixer voice: startEventSound handles
 * stopping and the no-multiple check first, then takes the decoded buffer from the bank and hands
 * it to the mixer with the converted settings.
 */
#include "audio/SoundBank.h"

#include <iostream>

#include "audio/SoundDecoder.h"

namespace swf::audio {

std::shared_ptr<const PcmBuffer> SoundBank::get(const SoundDef& sound) {
    auto it = decoded_.find(&sound);
    if (it != decoded_.end()) return it->second;
    std::shared_ptr<PcmBuffer> pcm;
    try {
        pcm = std::make_shared<PcmBuffer>();
        pcm->samples = decodeSound(sound, rate_);
        pcm->mono = !sound.format.stereo;
    } catch (const SoundError& e) {
        std::cerr << "swfshell: sound " << sound.id << " is not played: " << e.what() << '\n';
        pcm.reset();
    }
    // A failure is stored as null too, so it is neither decoded nor reported again. The key is the
    // definition's address, which must stay put while the bank lives.
    decoded_.emplace(&sound, pcm);
    return pcm;
}

VoiceSettings settingsFor(const SoundInfo& info, int rate) {
    auto at = [rate](uint32_t position44) {
        // Widened before multiplying to keep the product from overflowing 32 bits: 22050 at a rate
        // of 48000 becomes 24000.
        return static_cast<uint64_t>(position44) * static_cast<uint64_t>(rate) / 44100;
    };
    VoiceSettings s;
    if (info.inPoint) s.inFrame = at(*info.inPoint);
    if (info.outPoint) s.outFrame = at(*info.outPoint);
    s.loops = std::max<int>(info.loops, 1);
    for (const SoundEnvelopePoint& p : info.envelope)
        s.envelope.push_back({at(p.position44), p.left / 32768.0f, p.right / 32768.0f});
    return s;
}

Mixer::VoiceId startEventSound(Mixer& mixer, SoundBank& bank, const SoundDef& sound,
                               const SoundInfo& info, const void* group) {
    if (info.stop) {
        mixer.stopSound(sound.id);
        return 0;
    }
    if (info.noMultiple && mixer.soundPlaying(sound.id)) return 0;
    auto pcm = bank.get(sound);
    if (!pcm) return 0;
    VoiceSettings settings = settingsFor(info, mixer.rate());
    settings.soundId = sound.id;
    settings.group = group;
    return mixer.play(std::move(pcm), std::move(settings));
}

}  // namespace swf::audio
