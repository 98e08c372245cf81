/*
 * Sound tags are packed here and handed to a movie or timeline as raw bodies, and sample data is
 * made to go in them. tone() gives 16-bit samples, interleaved by channel, which pcm16(), pcm8()
 * or adpcm() turn into bytes for defineSound() or soundStreamBlock(). The format byte is written
 * from SoundFormatSpec without a look at the data, so the caller must keep codec, sample size and
 * channels in step with the coder used.
 */
#include "SoundBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace builder {
namespace {

constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// `magnitude` is a code without its sign bit, so it stays below 1 << (bits - 1), the length of the
// row for that width. Small magnitudes shrink the step and large ones grow it: with 4 bits, 0
// gives -1 and 7 gives 8.
int indexStep(int bits, int magnitude) {
    static const std::vector<std::vector<int>> kTables = {
        {-1, 2},
        {-1, -1, 2, 4},
        {-1, -1, -1, -1, 2, 4, 6, 8},
        {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16}};
    return kTables[static_cast<size_t>(bits - 2)][static_cast<size_t>(magnitude)];
}

// `sample` is the value a decoder would have reached, not the input, so each code also corrects
// the error left by the one before.
struct AdpcmChannel {
    int sample = 0;
    int index = 0;

    // Picks the code whose decoded value comes closest, and follows the decoder's state.
    uint32_t encode(int target, int bits) {
        int bestCode = 0, bestSample = 0, bestIndex = 0;
        int bestError = INT32_MAX;
        // Tries each possible code and decodes it as a player would. With index 8 the step is 16,
        // and at 4 bits the magnitude bits add 16, 8 and 4, plus a fixed 2 at the end. For sample
        // 0 and target 20, code 4 gives 18 and code 5 gives 22; both miss by 2, and the strict
        // comparison keeps the first, code 4. The index then moves by 2 to 10.
        for (int code = 0; code < (1 << bits); ++code) {
            const int sign = code & (1 << (bits - 1));
            const int magnitude = code & ((1 << (bits - 1)) - 1);
            int step = kStepTable[index], diff = 0;
            for (int bit = 1 << (bits - 2); bit; bit >>= 1) {
                if (magnitude & bit) diff += step;
                step >>= 1;
            }
            diff += step;
            const int s = std::clamp(sign ? sample - diff : sample + diff, -32768, 32767);
            if (std::abs(s - target) < bestError) {
                bestError = std::abs(s - target);
                bestCode = code;
                bestSample = s;
                bestIndex = std::clamp(index + indexStep(bits, magnitude), 0, 88);
            }
        }
        sample = bestSample;
        index = bestIndex;
        return static_cast<uint32_t>(bestCode);
    }
};

}  // namespace

// Codec in the high four bits, then two for the rate, one for sample size and one for stereo. The
// defaults give 0x3E: 3 << 4, 3 << 2 and 2.
uint8_t SoundFormatSpec::bits() const {
    return static_cast<uint8_t>(codec << 4 | (rateCode & 3) << 2 | (sixteenBit ? 2 : 0) |
                                (stereo ? 1 : 0));
}

std::vector<uint8_t> soundInfoBytes(const SoundInfoSpec& info) {
    ByteWriter w;
    // The flags tell a reader which fields follow, so both must test the same conditions. The
    // optionals are tested for presence, not value: an inPoint of 0 is still written. A default
    // spec comes out as a single zero byte.
    w.u8(static_cast<uint8_t>((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                              (info.envelope.empty() ? 0 : 0x08) | (info.loops ? 0x04 : 0) |
                              (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0)));
    if (info.inPoint) w.u32(*info.inPoint);
    if (info.outPoint) w.u32(*info.outPoint);
    if (info.loops) w.u16(*info.loops);
    if (!info.envelope.empty()) {
        // The point count is one byte, so an envelope may hold at most 255 points.
        w.u8(static_cast<uint8_t>(info.envelope.size()));
        for (const EnvelopeSpec& p : info.envelope) {
            w.u32(p.position44);
            w.u16(p.left);
            w.u16(p.right);
        }
    }
    return w.take();
}

// `sampleCount` is stored as given and not checked against `data`. One second of 16-bit stereo at
// 44100 Hz has a count of 44100 and 176400 bytes of data.
uint16_t defineSound(MovieBuilder& movie, const SoundFormatSpec& format, uint32_t sampleCount,
                     const std::vector<uint8_t>& data) {
    const uint16_t id = movie.nextCharacterId();
    ByteWriter w;
    w.u16(id);
    w.u8(format.bits());
    w.u32(sampleCount);
    w.bytes(data);
    movie.rawTag(14, w.take(), true);
    return id;
}

void startSound(TimelineWriter& timeline, uint16_t soundId, const SoundInfoSpec& info) {
    ByteWriter w;
    w.u16(soundId);
    w.bytes(soundInfoBytes(info));
    timeline.rawTag(15, w.take());
}

void soundStreamHead(TimelineWriter& timeline, const SoundFormatSpec& format,
                     uint16_t samplesPerBlock, int16_t latencySeek, bool head2) {
    ByteWriter w;
    // The first byte is the suggested playback format, whose upper four bits are reserved, so the
    // codec is masked off; the second describes the stream itself. The latency field exists for
    // MP3 alone.
    w.u8(format.bits() & 0x0F);
    w.u8(format.bits());
    w.u16(samplesPerBlock);
    if (format.codec == 2) w.s16(latencySeek);
    timeline.rawTag(head2 ? 45 : 18, w.take());
}

void soundStreamBlock(TimelineWriter& timeline, const std::vector<uint8_t>& data) {
    timeline.rawTag(19, data, true);
}

void defineButtonSound(MovieBuilder& movie, uint16_t buttonId,
                       const std::array<uint16_t, 4>& soundIds, const SoundInfoSpec& info) {
    ByteWriter w;
    w.u16(buttonId);
    for (uint16_t id : soundIds) {
        w.u16(id);
        // A zero id stands alone with no sound info after it; writing one would shift the entries
        // that follow. The states in use share the same `info`.
        if (id) w.bytes(soundInfoBytes(info));
    }
    movie.rawTag(17, w.take());
}

std::vector<int16_t> tone(double frequency, int rate, size_t frames, double amplitude,
                          int channels) {
    std::vector<int16_t> out;
    out.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double f = c == 0 ? frequency : frequency * 1.5;
            // The phase comes from the frame number, so no error builds up over long tones.
            // `amplitude` must stay within -1..1 for the result to fit 16 bits; 0.5 peaks near
            // 16384.
            const double v = amplitude * std::sin(2 * std::numbers::pi * f * double(i) / rate);
            out.push_back(static_cast<int16_t>(std::lround(v * 32767)));
        }
    }
    return out;
}

std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

std::vector<uint8_t> pcm8(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size());
    // The shift keeps the high byte with its sign, and adding 128 makes it unsigned: -32768
    // becomes 0, 0 becomes 128 and 32767 becomes 255.
    for (int16_t s : samples) out.push_back(static_cast<uint8_t>((s >> 8) + 128));
    return out;
}

std::vector<uint8_t> adpcm(const std::vector<int16_t>& samples, int bits, bool stereo) {
    const size_t channels = stereo ? 2 : 1;
    // An odd sample left over at the end of stereo input is dropped.
    const size_t frames = samples.size() / channels;
    ByteWriter w;
    w.ub(static_cast<uint32_t>(bits - 2), 2);
    AdpcmChannel state[2];
    for (size_t frame = 0; frame < frames; ++frame) {
        // A packet opens with a raw 16-bit sample and a step index for each channel, which resets
        // the coder's state. That sample is the packet's first frame and gets no code, so a full
        // packet holds 4095 codes per channel. Packets follow each other bit by bit, without
        // padding.
        if (frame % 4096 == 0) {
            for (size_t c = 0; c < channels; ++c) {
                const int16_t first = samples[frame * channels + c];
                state[c].sample = first;
                // Start with a step that suits the signal's first move.
                const int next = frame + 1 < frames ? samples[(frame + 1) * channels + c] : first;
                // Picks the first step no smaller than the move: a move of 100 gives index 28,
                // step 107. In the last frame there is no next sample, so the move is 0 and the
                // index 0.
                const int move = std::abs(next - first);
                state[c].index = static_cast<int>(
                    std::lower_bound(std::begin(kStepTable), std::end(kStepTable), move) -
                    std::begin(kStepTable));
                state[c].index = std::min(state[c].index, 63);  // a 6-bit field
                w.sb(first, 16);
                w.ub(static_cast<uint32_t>(state[c].index), 6);
            }
            continue;
        }
        for (size_t c = 0; c < channels; ++c)
            w.ub(state[c].encode(samples[frame * channels + c], bits), bits);
    }
    return w.take();
}

}  // namespace builder
