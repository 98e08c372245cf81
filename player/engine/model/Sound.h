#pragma once
// Sounds as read from the file: event sound definitions (DefineSound), the playback record that
// starts one (SOUNDINFO), and the head of a timeline's streamed sound. Sample data stays in the
// movie's body; the spans live as long as the Movie.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

// SoundFormat codes of DefineSound and SoundStreamHead.
namespace sound_codec {
inline constexpr uint8_t kPcmNative = 0;  // little-endian here, like every writer uses
inline constexpr uint8_t kAdpcm = 1;
inline constexpr uint8_t kMp3 = 2;
inline constexpr uint8_t kPcmLittle = 3;
inline constexpr uint8_t kNellymoser16k = 4;
inline constexpr uint8_t kNellymoser8k = 5;
inline constexpr uint8_t kNellymoser = 6;
inline constexpr uint8_t kSpeex = 11;
}  // namespace sound_codec

struct SoundFormat {
    uint8_t codec = 0;
    uint8_t rateCode = 0;  // 0 = 5512 Hz, 1 = 11025, 2 = 22050, 3 = 44100
    bool sixteenBit = true;
    bool stereo = false;

    // The rate the data is coded at; the speech codecs carry their own.
    int sampleRate() const {
        if (codec == sound_codec::kNellymoser16k || codec == sound_codec::kSpeex) return 16000;
        if (codec == sound_codec::kNellymoser8k) return 8000;
        static constexpr int kRates[] = {5512, 11025, 22050, 44100};
        return kRates[rateCode & 3];
    }
    int channels() const { return stereo ? 2 : 1; }
};

struct SoundDef {
    uint16_t id = 0;
    SoundFormat format;
    uint32_t sampleCount = 0;  // per channel
    std::span<const uint8_t> data;
};

// A point of a volume envelope: levels 0..32768 for 0..1 at a position in 44.1 kHz samples.
struct SoundEnvelopePoint {
    uint32_t position44 = 0;
    uint16_t left = 32768;
    uint16_t right = 32768;
};

// SOUNDINFO: how one start of an event sound plays. Points are in 44.1 kHz samples whatever
// the sound's own rate.
struct SoundInfo {
    bool stop = false;        // stops every instance of the sound instead of starting one
    bool noMultiple = false;  // does not start while the sound already plays
    std::optional<uint32_t> inPoint;
    std::optional<uint32_t> outPoint;
    uint16_t loops = 1;
    std::vector<SoundEnvelopePoint> envelope;
};

// StartSound (by id) or StartSound2 (by class name, looked up among the export names).
struct StartSound {
    uint16_t soundId = 0;
    std::string className;
    SoundInfo info;
};

// SoundStreamHead / SoundStreamHead2.
struct StreamHead {
    SoundFormat format;
    uint16_t samplesPerBlock = 0;
    int16_t latencySeek = 0;
};

}  // namespace swf
