#pragma once
// Mixes any number of playing sounds into one float stereo signal at the output's rate. The
// output pulls: `render` hands out the next frames on request, from the audio thread or from a
// test, so sound can be rendered offline and deterministically. Everything else is called from
// the engine's thread; one lock guards the voices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace swf::audio {

// Decoded samples: interleaved stereo at the mixer's rate. `mono` remembers a mono source,
// whose envelope levels are averaged.
struct PcmBuffer {
    std::vector<float> samples;
    bool mono = false;
    size_t frames() const { return samples.size() / 2; }
};

struct EnvelopePoint {
    uint64_t frame = 0;  // since the start of playback, at the mixer's rate
    float left = 1;
    float right = 1;
};

// Levels from each input channel to each output channel (1 = unchanged).
struct SoundTransform {
    float leftToLeft = 1, leftToRight = 0, rightToRight = 1, rightToLeft = 0;
    float volume = 1;
    bool operator==(const SoundTransform&) const = default;
};

struct VoiceSettings {
    uint16_t soundId = 0;         // 0 for sounds that are not the movie's characters
    const void* group = nullptr;  // whose transform applies (a clip); null: only the global one
    uint64_t inFrame = 0;         // each loop plays [inFrame, outFrame) of the buffer
    uint64_t outFrame = UINT64_MAX;
    uint64_t firstOffset = 0;  // the first loop starts this far past inFrame
    int loops = 1;
    std::vector<EnvelopePoint> envelope;
};

class Mixer {
public:
    using VoiceId = uint64_t;
    explicit Mixer(int rate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int rate() const { return rate_; }

    // Starts a decoded sound; returns its voice (never 0).
    VoiceId play(std::shared_ptr<const PcmBuffer> pcm, VoiceSettings settings);
    // A voice fed piece by piece (a timeline's streamed sound). It waits silently while it has
    // no data, until `endStream`.
    VoiceId openStream(const void* group);
    // Appends interleaved stereo frames.
    void appendStream(VoiceId voice, std::span<const float> frames);
    void endStream(VoiceId voice);

    // Stopping fades out over a few milliseconds instead of cutting the wave.
    void stop(VoiceId voice);
    void stopSound(uint16_t soundId);
    void stopGroup(const void* group);
    void stopAll();

    bool active(VoiceId voice) const;
    bool soundPlaying(uint16_t soundId) const;
    // Frames of the voice's data played since it started, over all loops: a stream's clock.
    uint64_t playedFrames(VoiceId voice) const;
    // Where the voice is in its buffer (the current loop), in frames.
    uint64_t position(VoiceId voice) const;
    // A stream's frames waiting to be played.
    uint64_t queuedFrames(VoiceId voice) const;
    // Voices that ended by themselves (not stopped) since the last call.
    std::vector<VoiceId> takeFinished();

    // Transforms per group; the one of the null group applies to everything.
    void setTransform(const void* group, const SoundTransform& transform);
    SoundTransform transform(const void* group) const;

    // Overwrites `out` (interleaved stereo, out.size() / 2 frames) with the next frames.
    void render(std::span<float> out);
    // True once something pulls frames: only then may a timeline wait for the sound.
    bool driven() const;

private:
    struct Voice;
    bool renderVoice(Voice& v, std::span<float> out, const SoundTransform& t);
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;

    const int rate_;
    const int fadeFrames_;
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::unordered_map<const void*, SoundTransform> transforms_;
    std::vector<VoiceId> finished_;
    VoiceId nextId_ = 1;
    bool driven_ = false;
};

}  // namespace swf::audio
