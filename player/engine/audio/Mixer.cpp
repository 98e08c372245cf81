/*
 * Voices wait in one list, and render adds each one's next frames into the output, then applies
 * the null group's transform to the sum. A voice either reads a shared decoded buffer between two
 * frame limits or drains floats appended to it. Stopping only starts a fade; render alone removes
 * voices, and puts those that ran out unstopped on the finished list. The mutex covers the voices,
 * transforms, ids and flags, so a Voice pointer holds good only while it is locked.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <utility>

namespace swf::audio {

struct Mixer::Voice {
    VoiceId id = 0;
    std::shared_ptr<const PcmBuffer> pcm;
    VoiceSettings settings;
    // An absolute frame in pcm, so it counts from the buffer's start and not from inFrame.
    uint64_t position = 0;
    int loopsLeft = 1;
    // Does not advance while a stream is starved; envelopes are timed by it, so they run on across
    // loops.
    uint64_t played = 0;
    size_t envelopeAt = 0;
    int fade = -1;  // frames left of a fade-out; -1 while not stopping
    bool stream = false;
    bool streamEnded = false;
    std::vector<float> streamData;
    size_t streamRead = 0;  // in floats
};

namespace {

float envelopeLevel(float a, float b, uint64_t from, uint64_t to, uint64_t at) {
    // Two points on the same frame would divide by zero; the later one's level wins. Otherwise 0
    // to 1 over frames 100 to 300 gives 0.25 at 150.
    if (to <= from) return b;
    return a + (b - a) * static_cast<float>(at - from) / static_cast<float>(to - from);
}

}  // namespace

// Five milliseconds of fade take the click out of a stop without being heard as a fade.
Mixer::Mixer(int rate) : rate_(rate), fadeFrames_(std::max(1, rate / 200)) {}

Mixer::~Mixer() = default;

Mixer::VoiceId Mixer::play(std::shared_ptr<const PcmBuffer> pcm, VoiceSettings settings) {
    auto v = std::make_unique<Voice>();
    const uint64_t frames = pcm ? pcm->frames() : 0;
    // The order matters: the end is cut to the buffer first, then the start to the end, so
    // renderVoice stays inside the samples. A null buffer has 0 frames, which makes the range
    // empty and ends the voice at its first render before pcm is read.
    settings.outFrame = std::min(settings.outFrame, frames);
    settings.inFrame = std::min(settings.inFrame, settings.outFrame);
    v->position = std::min(settings.inFrame + settings.firstOffset, settings.outFrame);
    v->loopsLeft = std::max(settings.loops, 1);
    v->pcm = std::move(pcm);
    v->settings = std::move(settings);
    std::lock_guard guard(lock_);
    v->id = nextId_++;
    const VoiceId id = v->id;
    voices_.push_back(std::move(v));
    return id;
}

Mixer::VoiceId Mixer::openStream(const void* group) {
    auto v = std::make_unique<Voice>();
    v->stream = true;
    v->settings.group = group;
    std::lock_guard guard(lock_);
    v->id = nextId_++;
    const VoiceId id = v->id;
    voices_.push_back(std::move(v));
    return id;
}

void Mixer::appendStream(VoiceId voice, std::span<const float> frames) {
    std::lock_guard guard(lock_);
    Voice* v = find(voice);
    if (!v || !v->stream) return;
    // Drops played floats only once they are at least half of the data, so an erase never moves
    // more floats than it removes.
    if (v->streamRead > 0 && v->streamRead * 2 >= v->streamData.size()) {
        v->streamData.erase(v->streamData.begin(),
                            v->streamData.begin() + static_cast<ptrdiff_t>(v->streamRead));
        v->streamRead = 0;
    }
    v->streamData.insert(v->streamData.end(), frames.begin(), frames.end());
}

void Mixer::endStream(VoiceId voice) {
    std::lock_guard guard(lock_);
    if (Voice* v = find(voice)) v->streamEnded = true;
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard guard(lock_);
    // A voice already fading keeps its count; resetting it would make the level jump back up.
    if (Voice* v = find(voice); v && v->fade < 0) v->fade = fadeFrames_;
}

void Mixer::stopSound(uint16_t soundId) {
    std::lock_guard guard(lock_);
    for (auto& v : voices_)
        if (v->settings.soundId == soundId && v->fade < 0) v->fade = fadeFrames_;
}

void Mixer::stopGroup(const void* group) {
    std::lock_guard guard(lock_);
    // A null group matches only the voices without a group, not all of them.
    for (auto& v : voices_)
        if (v->settings.group == group && v->fade < 0) v->fade = fadeFrames_;
}

void Mixer::stopAll() {
    std::lock_guard guard(lock_);
    for (auto& v : voices_)
        if (v->fade < 0) v->fade = fadeFrames_;
}

bool Mixer::active(VoiceId voice) const {
    std::lock_guard guard(lock_);
    const Voice* v = find(voice);
    // A stream that has played all it will ever get is over, though not yet swept away.
    const bool drained = v && v->stream && v->streamEnded && v->streamRead >= v->streamData.size();
    return v && v->fade < 0 && !drained;
}

bool Mixer::soundPlaying(uint16_t soundId) const {
    std::lock_guard guard(lock_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) {
        return v->settings.soundId == soundId && v->fade < 0;
    });
}

uint64_t Mixer::playedFrames(VoiceId voice) const {
    std::lock_guard guard(lock_);
    const Voice* v = find(voice);
    return v ? v->played : 0;
}

uint64_t Mixer::position(VoiceId voice) const {
    std::lock_guard guard(lock_);
    const Voice* v = find(voice);
    if (!v) return 0;
    return v->stream ? v->played : v->position - v->settings.inFrame;
}

uint64_t Mixer::queuedFrames(VoiceId voice) const {
    std::lock_guard guard(lock_);
    const Voice* v = find(voice);
    return v && v->stream ? (v->streamData.size() - v->streamRead) / 2 : 0;
}

std::vector<Mixer::VoiceId> Mixer::takeFinished() {
    std::lock_guard guard(lock_);
    return std::exchange(finished_, {});
}

void Mixer::setTransform(const void* group, const SoundTransform& transform) {
    std::lock_guard guard(lock_);
    // A missing entry already means unchanged levels, so a neutral transform is removed rather
    // than stored.
    if (transform == SoundTransform{} && group)
        transforms_.erase(group);
    else
        transforms_[group] = transform;
}

SoundTransform Mixer::transform(const void* group) const {
    std::lock_guard guard(lock_);
    auto it = transforms_.find(group);
    return it == transforms_.end() ? SoundTransform{} : it->second;
}

bool Mixer::driven() const {
    std::lock_guard guard(lock_);
    return driven_;
}

void Mixer::render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard guard(lock_);
    driven_ = true;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = **it;
        auto group = transforms_.find(v.settings.group);
        // The null group's transform is left out here because it is applied once to the whole mix
        // below.
        const SoundTransform t =
            v.settings.group && group != transforms_.end() ? group->second : SoundTransform{};
        if (renderVoice(v, out, t)) {
            ++it;
            continue;
        }
        if (v.fade < 0) finished_.push_back(v.id);
        it = voices_.erase(it);
    }
    auto global = transforms_.find(nullptr);
    if (global == transforms_.end()) return;
    const SoundTransform& g = global->second;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        const float l = out[i], r = out[i + 1];
        out[i] = g.volume * (g.leftToLeft * l + g.rightToLeft * r);
        out[i + 1] = g.volume * (g.leftToRight * l + g.rightToRight * r);
    }
}

// Adds the voice's next frames to `out`; false once the voice is over.
bool Mixer::renderVoice(Voice& v, std::span<float> out, const SoundTransform& t) {
    const size_t frames = out.size() / 2;
    const auto& env = v.settings.envelope;
    const bool mono = v.pcm && v.pcm->mono;
    for (size_t i = 0; i < frames; ++i) {
        // A fade can run out mid-block; the rest of the block gets nothing from this voice.
        if (v.fade == 0) return false;
        float left = 0, right = 0;
        if (v.stream) {
            if (v.streamRead + 1 >= v.streamData.size()) {
                // Starved: the clock waits for data, unless no more is coming.
                return !v.streamEnded && v.fade < 0;
            }
            left = v.streamData[v.streamRead];
            right = v.streamData[v.streamRead + 1];
            v.streamRead += 2;
        } else {
            if (v.position >= v.settings.outFrame) {
                // With an empty range, wrapping would land on outFrame again and read past the
                // range. Otherwise loops 3 over frames 10 to 20 plays 30 frames, less any first
                // offset.
                if (v.loopsLeft <= 1 || v.settings.outFrame == v.settings.inFrame) return false;
                --v.loopsLeft;
                v.position = v.settings.inFrame;
            }
            left = v.pcm->samples[2 * v.position];
            right = v.pcm->samples[2 * v.position + 1];
            ++v.position;
        }
        if (!env.empty()) {
            while (v.envelopeAt + 1 < env.size() && env[v.envelopeAt + 1].frame <= v.played)
                ++v.envelopeAt;
            const EnvelopePoint& a = env[v.envelopeAt];
            float gl = a.left, gr = a.right;  // before the first point and after the last
            if (v.played >= a.frame && v.envelopeAt + 1 < env.size()) {
                const EnvelopePoint& b = env[v.envelopeAt + 1];
                gl = envelopeLevel(a.left, b.left, a.frame, b.frame, v.played);
                gr = envelopeLevel(a.right, b.right, a.frame, b.frame, v.played);
            }
            // Levels 0.5 and 1 become 0.75 on both sides.
            if (mono) gl = gr = (gl + gr) / 2;
            left *= gl;
            right *= gr;
        }
        ++v.played;
        float gain = t.volume;
        // With 220 fade frames the gain falls from 220/220 to 1/220, and the count then stands at
        // 0.
        if (v.fade > 0) gain *= static_cast<float>(v.fade--) / static_cast<float>(fadeFrames_);
        out[2 * i] += gain * (t.leftToLeft * left + t.rightToLeft * right);
        out[2 * i + 1] += gain * (t.leftToRight * left + t.rightToRight * right);
    }
    // A fade that ends on the block's last frame ends the voice now; a buffer that runs out there
    // is noticed in the next render.
    return v.fade != 0;
}

Mixer::Voice* Mixer::find(VoiceId voice) {
    // Callers hold lock_ already; it must not be taken again here, since the mutex is not
    // recursive.
    for (auto& v : voices_)
        if (v->id == voice) return v.get();
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
    for (const auto& v : voices_)
        if (v->id == voice) return v.get();
    return nullptr;
}

}  // namespace swf::audio
