// Decoding every sound format through the codecs into float stereo at the mixer's rate: known
// signals in, measured signals out; ADPCM against values worked out from the format's tables.
#include <gtest/gtest.h>

#include "SoundBuilder.h"
#include "audio/SoundDecoder.h"
#include "sound_support.h"

namespace {

using swf::SoundDef;
using swf::SoundFormat;
using swf::audio::decodeSound;

// Shared by every test in this file, so each one states only the format, the count and the bytes.
// The bytes passed in outlive the decodeSound call, being either a named vector or a temporary
// that lasts to the end of the full expression.
SoundDef soundOf(const builder::SoundFormatSpec& f, uint32_t count,
                 const std::vector<uint8_t>& data) {
    SoundDef d;
    // The spec is positional: {3, 2, true, false} reads as codec 3, rate code 2, 16-bit, mono.
    // Rate codes 0 to 3 stand for 5512, 11025, 22050 and 44100 Hz in the cases below.
    d.format = {f.codec, f.rateCode, f.sixteenBit, f.stereo};
    // Counts frames, not single values: a stereo frame adds one to it although it holds two
    // samples.
    d.sampleCount = count;
    d.data = data;
    return d;
}

struct PcmCase {
    const char* name;
    builder::SoundFormatSpec format;
    // Must agree with the format's rate code. The tone is generated at this rate while the decoder
    // sees only the code, so a mismatch shows up as a wrong pitch and length.
    int rate;
};

class PcmDecode : public ::testing::TestWithParam<PcmCase> {};

// A tone in each uncompressed layout decodes to the same tone at 44.1 kHz, of the right length.
TEST_P(PcmDecode, ToneKeepsItsPitchAndLength) {
    const PcmCase& c = GetParam();
    const int channels = c.format.stereo ? 2 : 1;
    // Half a second of sound. At 5512 Hz that is 2756 frames, which become about 2756 * 8 = 22048
    // at 44.1 kHz, well inside the length check's tolerance.
    const size_t frames = static_cast<size_t>(c.rate) / 2;
    const auto samples = builder::tone(440, c.rate, frames, 0.5, channels);
    const auto data = c.format.sixteenBit ? builder::pcm16(samples) : builder::pcm8(samples);
    const auto out = decodeSound(soundOf(c.format, static_cast<uint32_t>(frames), data), 44100);

    // The output is interleaved stereo even for mono input, so half its size is the frame count.
    // The 64 frames of slack, about 1.5 ms, leave room for the resampler's edges.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 44100 / 2.0, 64);
    const auto left = soundtest::channel(out, 0);
    const auto right = soundtest::channel(out, 1);
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(left, 44100), 440, 2);
    // Pitch alone would miss a wrong scale, so the level is measured too. Half a second holds 220
    // whole periods of 440 Hz, which keeps the Goertzel reading close to the true amplitude of
    // 0.5.
    EXPECT_NEAR(soundtest::goertzel(left, 44100, 440), 0.5, 0.05);
    // A mono sound is heard on both sides; a stereo one keeps its right channel (a fifth up).
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(right, 44100), c.format.stereo ? 660 : 440, 3);
}

// Codecs 0 and 3 are fed the same pcm16 bytes, so both are expected to read one byte order. Each
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PcmDecode,
                         ::testing::Values(PcmCase{"native16mono", {0, 3, true, false}, 44100},
                                           PcmCase{"little16mono", {3, 3, true, false}, 44100},
                                           PcmCase{"little16stereo", {3, 3, true, true}, 44100},
                                           PcmCase{"native8mono", {0, 3, false, false}, 44100},
                                           PcmCase{"little8stereo", {3, 3, false, true}, 44100},
                                           PcmCase{"rate22050", {3, 2, true, false}, 22050},
                                           PcmCase{"rate11025stereo", {0, 1, true, true}, 11025},
                                           PcmCase{"rate5512", {3, 0, true, false}, 5512}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the output's own rate, 16-bit samples come out exactly as value / 32768.
TEST(PcmDecode, SixteenBitSamplesAreExact) {
    // Covers zero, the smallest step either way, an exact half and both extremes. Dividing by
    // 32768 maps -32768 to exactly -1, while 32767 stays just below 1.
    const std::vector<int16_t> samples = {0, 1, -1, 16384, -32768, 32767, 1234};
    const auto out = decodeSound(soundOf({3, 3, true, false}, 7, builder::pcm16(samples)), 44100);
    // Seven mono frames give 14 floats. This has to be an ASSERT, because the loop below indexes
    // the output by the input's length.
    ASSERT_EQ(out.size(), samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], samples[i] / 32768.0f) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], samples[i] / 32768.0f) << i;
    }
}

// 8-bit samples are unsigned: 128 is silence, 0 the lowest, 255 the highest.
TEST(PcmDecode, EightBitSamplesAreUnsigned) {
    // The expected value is (byte - 128) / 128: 192 gives 64 / 128 = 0.5 and 255 gives 127 / 128,
    // so the top never quite reaches 1.
    const std::vector<uint8_t> data = {128, 0, 255, 192};
    const auto out = decodeSound(soundOf({0, 3, false, false}, 4, data), 44100);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Even indices are the left channel, so out[2] is the second frame and not the first frame's
    // right side.
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    EXPECT_NEAR(out[4], 127 / 128.0, 1e-6);
    EXPECT_FLOAT_EQ(out[6], 0.5f);
}

// The sample count ends the sound even when the data runs on.
TEST(PcmDecode, SampleCountCutsTrailingData) {
    // 1000 frames of data against a count of 600: the result must be 600 * 2 = 1200 floats, not
    // 2000.
    const auto samples = builder::tone(440, 44100, 1000);
    const auto out = decodeSound(soundOf({3, 3, true, false}, 600, builder::pcm16(samples)), 44100);
    EXPECT_EQ(out.size(), 1200u);
}

struct AdpcmCase {
    const char* name;
    int bits;
    std::vector<uint32_t> codes;
    // One entry longer than codes, because the packet's header already carries the first sample
    // and each code then adds one more.
    std::vector<int16_t> expected;  // worked out by hand from the step and index tables
};

class AdpcmTable : public ::testing::TestWithParam<AdpcmCase> {};

TEST_P(AdpcmTable, CodesDecodeToTheTablesValues) {
    const AdpcmCase& c = GetParam();
    builder::ByteWriter w;
    // A mono packet opens with the code size less two in 2 bits, then the first sample in 16
    // signed bits and the starting step index in 6. Starting from sample 0 and index 0 (step 7)
    // keeps the expected values short enough to follow by hand.
    w.ub(static_cast<uint32_t>(c.bits - 2), 2);
    w.sb(0, 16);
    w.ub(0, 6);
    for (uint32_t code : c.codes) w.ub(code, c.bits);
    const auto data = w.take();
    // The count includes the header's sample. It also tells the decoder where to stop when the
    // codes do not fill the last byte, as with the 39 bits of the five-bit case.
    const auto out = decodeSound(
        soundOf({1, 3, true, false}, static_cast<uint32_t>(c.expected.size()), data), 44100);
    ASSERT_EQ(out.size(), c.expected.size() * 2);
    // Scaling back by 32768 is exact in floating point, so the comparison is in whole 16-bit
    // units.
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_FLOAT_EQ(out[2 * i] * 32768.0f, c.expected[i]) << "sample " << i;
}

// In the two-bit case code 1 at step 7 adds 7 + 3 = 10 and the step rises to 9. Code 0 adds half
// of 9, giving 14, and the step falls to 8. Code 3 subtracts 8 + 4, giving 2, and code 2 at step
// 10 subtracts 5, giving -3. In the four-bit case code 7 adds 7 + 3 + 1 = 11, then 16 + 8 + 4 + 2
// = 30 at step 16, which makes 41.
INSTANTIATE_TEST_SUITE_P(Bits, AdpcmTable,
                         ::testing::Values(AdpcmCase{"two", 2, {1, 0, 3, 2}, {0, 10, 14, 2, -3}},
                                           AdpcmCase{
                                               "four", 4, {7, 7, 15, 0}, {0, 11, 41, -22, -13}},
                                           AdpcmCase{"five", 5, {15, 16, 8}, {0, 11, 9, 41}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tone coded at each code size (packets of 4096 frames, so several packets) keeps its pitch.
TEST(AdpcmDecode, ToneAtEveryCodeSizeAndInStereo) {
    for (int bits = 2; bits <= 5; ++bits) {
        for (bool stereo : {false, true}) {
            // 11025 is 4096 + 4096 + 2833, so the last packet is a short one and both packet
            // boundaries fall inside the measured sound.
            const size_t frames = 11025;  // three packets at 22050 Hz
            const auto samples = builder::tone(440, 22050, frames, 0.5, stereo ? 2 : 1);
            const auto data = builder::adpcm(samples, bits, stereo);
            const auto out = decodeSound(
                soundOf({1, 2, true, stereo}, static_cast<uint32_t>(frames), data), 44100);
            SCOPED_TRACE(std::to_string(bits) + (stereo ? " bits stereo" : " bits mono"));
            EXPECT_NEAR(static_cast<double>(out.size() / 2), 2.0 * frames, 64);
            const auto left = soundtest::channel(out, 0);
            // Two-bit codes follow the wave only coarsely, so their level may be off by 0.2 where
            // the finer sizes get 0.08.
            EXPECT_NEAR(soundtest::goertzel(left, 44100, 440), 0.5, bits == 2 ? 0.2 : 0.08);
            // Coarse codes leave ripple that can cross zero more than once per period and spoil a
            // crossing count. The Goertzel check above looks at a single frequency, so it still
            // covers the small sizes.
            if (bits >= 4) {
                EXPECT_NEAR(soundtest::zeroCrossingFrequency(left, 44100), 440, 3);
            }
            if (stereo) {
                // The right channel carries its own tone, not the left one.
                const auto right = soundtest::channel(out, 1);
                EXPECT_NEAR(soundtest::goertzel(right, 44100, 660), 0.5, bits == 2 ? 0.2 : 0.08);
                // At most a tenth of the left tone's level may appear here, which catches channels
                // that are swapped or mixed.
                EXPECT_LT(soundtest::goertzel(right, 44100, 440), 0.05);
            }
        }
    }
}

// Data written by an independent encoder: ffmpeg's ADPCM, MP3 and speech codecs. Its test tone
// has an amplitude of 1/8; made stereo it is 3 dB lower on each side.
enum class Container { Mp3, FlvFirstPacket, FlvAllPackets };

struct ForeignCase {
    const char* name;
    // Everything but the output path, which ffmpegOutput appends. The string goes through the
    // shell, and -f names the container because the file name may have no extension.
    const char* ffmpegArguments;
    builder::SoundFormatSpec format;
    Container container;
    // Expected level on each side: 0.125 for mono, and 0.125 / sqrt(2), about 0.088, for stereo.
    double amplitude;
};

class ForeignDecode : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignDecode, ToneFromFfmpegKeepsItsPitchAndLevel) {
    const ForeignCase& c = GetParam();
    const auto written = soundtest::ffmpegOutput(c.ffmpegArguments, c.name);
    // A machine without a working ffmpeg fails here; the case is not skipped.
    ASSERT_FALSE(written.empty()) << "ffmpeg could not write " << c.name;
    std::vector<uint8_t> coded;
    if (c.container == Container::Mp3) {
        // MP3 data in a sound definition starts with a 16-bit seek count ahead of the first MP3
        // frame, and ffmpeg's plain file has none.
        coded = {0, 0};  // no seek samples
        coded.insert(coded.end(), written.begin(), written.end());
    } else {
        const auto packets = soundtest::flvAudioPackets(written);
        ASSERT_FALSE(packets.empty());
        for (const auto& p : packets) {
            coded.insert(coded.end(), p.begin(), p.end());
            // Each ADPCM packet in an FLV file begins with its own code size, while a single sound
            // states it once at the start, so further packets cannot simply be joined on.
            // Nellymoser packets are made of whole blocks and can be.
            if (c.container == Container::FlvFirstPacket) break;
        }
    }
    // The largest count sets no limit in practice, so the sound ends where its data does.
    const auto out = decodeSound(soundOf(c.format, 0xFFFFFFFF, coded), 44100);
    // Guards the trimming below against an almost empty result. Even a single ADPCM packet at 44.1
    // kHz passes, with 4096 * 2 = 8192 floats against a limit of 5512.
    ASSERT_GT(out.size(), 44100u / 8);
    // Past the codec's start-up and before its end.
    const auto left = soundtest::channel(out, 0);
    const std::vector<float> middle(left.begin() + static_cast<ptrdiff_t>(left.size() / 4),
                                    left.end() - static_cast<ptrdiff_t>(left.size() / 4));
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(middle, 44100), 440, 2);
    // The tolerance is relative: 0.088 accepts 0.066 to 0.110 and 0.125 accepts 0.094 to 0.156.
    // Neither range reaches the other's level, so a wrong downmix or gain of 3 dB fails.
    EXPECT_NEAR(soundtest::goertzel(middle, 44100, 440), c.amplitude, 0.25 * c.amplitude);
}

// Codecs 4 and 5 carry rate code 0 although their tones are at 16 and 8 kHz, so the rate has to
// come from the codec; reading 16 kHz data at 5512 Hz would put the tone near 152 Hz. The MP3
// cases turn off the Xing frame and the ID3 tag so that the file starts with real audio frames.
INSTANTIATE_TEST_SUITE_P(
    Codecs, ForeignDecode,
    ::testing::Values(ForeignCase{"adpcm",
                                  "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 0.5 "
                                  "-c:a adpcm_swf -f flv",
                                  {1, 2, true, false},
                                  Container::FlvFirstPacket,
                                  0.125},
                      ForeignCase{"adpcmStereo",
                                  "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 0.5 -ac 2 "
                                  "-c:a adpcm_swf -f flv",
                                  {1, 3, true, true},
                                  Container::FlvFirstPacket,
                                  0.088},
                      ForeignCase{"mp3",
                                  "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -ac 1 "
                                  "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0 -f mp3",
                                  {2, 3, true, false},
                                  Container::Mp3,
                                  0.125},
                      ForeignCase{"mp3Stereo22k",
                                  "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 1 -ac 2 "
                                  "-c:a libmp3lame -write_xing 0 -id3v2_version 0 -f mp3",
                                  {2, 2, true, true},
                                  Container::Mp3,
                                  0.088},
                      ForeignCase{"nelly16k",
                                  "-f lavfi -i sine=frequency=440:sample_rate=16000 -t 1 "
                                  "-c:a nellymoser -f flv",
                                  {4, 0, true, false},
                                  Container::FlvAllPackets,
                                  0.125},
                      ForeignCase{"nelly8k",
                                  "-f lavfi -i sine=frequency=440:sample_rate=8000 -t 1 "
                                  "-c:a nellymoser -f flv",
                                  {5, 0, true, false},
                                  Container::FlvAllPackets,
                                  0.125},
                      ForeignCase{"nelly22k",
                                  "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 1 "
                                  "-c:a nellymoser -f flv",
                                  {6, 2, true, false},
                                  Container::FlvAllPackets,
                                  0.125}),
    [](const auto& info) { return std::string(info.param.name); });

// An MP3 sound's seek samples (the encoder's delay) are left out, and its sample count is kept.
TEST(Mp3Decode, SeekSamplesAndSampleCountTrimTheSound) {
    auto coded = soundtest::ffmpegOutput(
        "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 0.5 -ac 1 -c:a libmp3lame "
        "-write_xing 0 -id3v2_version 0 -f mp3",
        "trim.mp3");
    ASSERT_FALSE(coded.empty());
    std::vector<uint8_t> plain = {0, 0};
    plain.insert(plain.end(), coded.begin(), coded.end());
    // Low byte first: 0x40 + 2 * 256 = 576.
    std::vector<uint8_t> seeking = {0x40, 0x02};  // 576 samples
    seeking.insert(seeking.end(), coded.begin(), coded.end());
    const auto whole = decodeSound(soundOf({2, 3, true, false}, 0xFFFFFFFF, plain), 44100);
    const auto skipped = decodeSound(soundOf({2, 3, true, false}, 0xFFFFFFFF, seeking), 44100);
    // Seek samples are frames, and each frame is two floats, so the difference is 1152.
    ASSERT_EQ(whole.size() - skipped.size(), 576u * 2);
    // The lengths alone would also match if the frames had been cut from the end; comparing 500
    // shifted frames shows they went from the front.
    for (size_t i = 0; i < 1000; ++i) ASSERT_FLOAT_EQ(skipped[i], whole[i + 576 * 2]) << i;
    // The count applies to what is left after the seek. Were the 576 frames taken out of the count
    // as well, only 9424 frames would come out.
    const auto counted = decodeSound(soundOf({2, 3, true, false}, 10000, seeking), 44100);
    EXPECT_EQ(counted.size(), 20000u);
}

// Speex: no encoder is at hand, so only that the decoder is there and survives noise.
TEST(SpeexDecode, DecoderOpensAndTakesDamagedData) {
    std::vector<uint8_t> noise(400);
    // A fixed pattern rather than random bytes, so a failure can be repeated. 37 is odd, so all
    // 256 byte values occur before the pattern starts over.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<float> out;
    EXPECT_NO_THROW(out = decodeSound(soundOf({11, 0, true, false}, 0xFFFFFFFF, noise), 44100));
    // An empty result passes too, as the loop then has nothing to check.
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
}

TEST(SoundDecoder, UnknownFormatIsAnErrorNotACrash) {
    // Read as stereo ADPCM, 0x55 gives three-bit codes, and 100 bytes hold only about 125 frames,
    // so a count of 5000 asks for far more than the data has.
    std::vector<uint8_t> data(100, 0x55);
    EXPECT_THROW(decodeSound(soundOf({7, 3, true, false}, 100, data), 44100),
                 swf::audio::SoundError);
    // Damaged MP3 and ADPCM data decode to something or nothing, never past their ends.
    for (uint8_t codec : {1, 2, 6}) {
        std::vector<float> out;
        EXPECT_NO_THROW(out = decodeSound(soundOf({codec, 3, true, true}, 5000, data), 44100));
        // 5000 stereo frames are 10000 floats, and the bound allows twice that.
        EXPECT_LE(out.size(), 5000u * 2 * 2);
    }
}

}  // namespace
