#pragma once
// Sounds for movies built in code: DefineSound, StartSound with the full SOUNDINFO record, a
// timeline's stream head and blocks, DefineButtonSound, and the sample data to put in them
// (tones, 8- and 16-bit PCM, ADPCM coded here from the format's tables).
//
//   auto samples = builder::tone(440, 44100, 44100);
//   uint16_t id = builder::defineSound(movie, {.codec = 3, .rateCode = 3}, samples.size(),
//                                      builder::pcm16(samples));
//   builder::startSound(movie, id, {.loops = 2});
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

struct SoundFormatSpec {
    uint8_t codec = 3;     // 0 native PCM, 1 ADPCM, 2 MP3, 3 little-endian PCM, 4-6 and 11 speech
    uint8_t rateCode = 3;  // 0 = 5512 Hz ... 3 = 44100 Hz
    bool sixteenBit = true;
    bool stereo = false;
    uint8_t bits() const;
};

struct EnvelopeSpec {
    uint32_t position44;
    uint16_t left, right;  // 0..32768
};

struct SoundInfoSpec {
    bool stop = false;
    bool noMultiple = false;
    std::optional<uint32_t> inPoint{}, outPoint{};
    std::optional<uint16_t> loops{};
    std::vector<EnvelopeSpec> envelope{};
};

std::vector<uint8_t> soundInfoBytes(const SoundInfoSpec& info);
// DefineSound under a fresh id; `sampleCount` is per channel. MP3 data starts with its
// SI16 seek samples, as the file stores it.
uint16_t defineSound(MovieBuilder& movie, const SoundFormatSpec& format, uint32_t sampleCount,
                     const std::vector<uint8_t>& data);
void startSound(TimelineWriter& timeline, uint16_t soundId, const SoundInfoSpec& info = {});
// SoundStreamHead2 (or SoundStreamHead with `head2` false).
void soundStreamHead(TimelineWriter& timeline, const SoundFormatSpec& format,
                     uint16_t samplesPerBlock, int16_t latencySeek = 0, bool head2 = true);
// SoundStreamBlock with the data as given (an MP3 block carries its sample count and seek).
void soundStreamBlock(TimelineWriter& timeline, const std::vector<uint8_t>& data);
// DefineButtonSound: sound ids (0 = none) for over to idle, idle to over, over to down, down
// to over.
void defineButtonSound(MovieBuilder& movie, uint16_t buttonId,
                       const std::array<uint16_t, 4>& soundIds, const SoundInfoSpec& info = {});

// A sine tone, interleaved when `channels` is 2 (the right channel a fifth above).
std::vector<int16_t> tone(double frequency, int rate, size_t frames, double amplitude = 0.5,
                          int channels = 1);
std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples);
// Unsigned 8-bit samples (128 = silence) from 16-bit ones.
std::vector<uint8_t> pcm8(const std::vector<int16_t>& samples);
// The format's ADPCM with `bits` (2 to 5) per code, packets of 4096 frames.
std::vector<uint8_t> adpcm(const std::vector<int16_t>& samples, int bits, bool stereo);

}  // namespace builder
