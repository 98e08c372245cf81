#pragma once
// Turns coded sound data of any SWF sound format into stereo float samples at the mixer's rate,
// through libavcodec (the codecs) and libswresample (rate and sample format). One decoder follows
// one sound or one stream: an MP3 stream's frames may lean on the frames before them.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "model/Sound.h"

namespace swf::audio {

// A sound this build cannot decode (no such decoder) or data the decoder rejects outright.
class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundDecoder {
public:
    // Throws SoundError when the format has no decoder here.
    SoundDecoder(const SoundFormat& format, int outputRate);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Leaves out the first `frames` decoded frames (at the data's own rate): an MP3 encoder's
    // latency, the in point of a stream after a jump.
    void skipSourceFrames(uint64_t frames) { skip_ = frames; }
    // Stops after `frames` decoded frames (at the data's own rate); the rest is padding.
    void limitSourceFrames(uint64_t frames) { limit_ = frames; }

    // Decodes the next piece of data and appends interleaved stereo frames to `out`. Damaged
    // data decodes to what the codec can make of it; it never throws.
    void decode(std::span<const uint8_t> data, std::vector<float>& out);
    // Drains what the codec and the resampler still hold (at the end of a sound).
    void finish(std::vector<float>& out);

private:
    struct Codec;
    void sendPacket(std::span<const uint8_t> packet, std::vector<float>& out);
    void receiveFrames(std::vector<float>& out);
    void convert(const uint8_t* const* planes, int frames, std::vector<float>& out);

    std::unique_ptr<Codec> codec_;
    int outputRate_;
    uint64_t skip_ = 0;
    uint64_t limit_ = UINT64_MAX;
    uint64_t decoded_ = 0;
};

// A whole event sound decoded: DefineSound data cut to its sample count (MP3 latency skipped).
std::vector<float> decodeSound(const SoundDef& sound, int outputRate);

}  // namespace swf::audio
