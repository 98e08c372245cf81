// The mixer, sample by sample: loops and in/out points, envelopes, transforms, a stop without a
// click, streams that wait for data, and SOUNDINFO's stop and no-multiple flags.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Mixer.h"
#include "audio/SoundBank.h"
#include "sound_support.h"

namespace {

using swf::audio::Mixer;
using swf::audio::PcmBuffer;
using swf::audio::VoiceSettings;

// Frame i holds i + 1 on the left and -(i + 1) on the right (scaled), so every frame is known.
std::shared_ptr<PcmBuffer> ramp(size_t frames, float scale = 0.001f) {
    auto pcm = std::make_shared<PcmBuffer>();
    for (size_t i = 0; i < frames; ++i) {
        // The right side mirrors the left, so swapped channels would show as a change of sign. Six
        // frames peak at 0.006, far from full scale.
        pcm->samples.push_back(static_cast<float>(i + 1) * scale);
        pcm->samples.push_back(-static_cast<float>(i + 1) * scale);
    }
    return pcm;
}

std::shared_ptr<PcmBuffer> constant(size_t frames, float value, bool mono = false) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->samples.assign(frames * 2, value);
    // Only the flag changes: the buffer still holds two values per frame.
    pcm->mono = mono;
    return pcm;
}

// The left channel in units of the ramp's steps.
std::vector<int> steps(const std::vector<float>& stereo, float scale = 0.001f) {
    // Rounding to whole steps absorbs float error from the mixing, which lets the tests compare
    // integers exactly.
    std::vector<int> out;
    for (size_t i = 0; i < stereo.size(); i += 2)
        out.push_back(static_cast<int>(std::lround(stereo[i] / scale)));
    return out;
}

struct LoopCase {
    const char* name;
    // Positions in frames. The out point is exclusive: in 2 and out 5 play frames 2, 3 and 4,
    // whose values are 3, 4 and 5.
    uint64_t in, out, offset;
    // The total number of plays, not the repeats after the first.
    int loops;
    std::vector<int> expected;  // the first frames, then silence
};

class MixerLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MixerLoops, PlaysTheRangeTheRightNumberOfTimes) {
    const LoopCase& c = GetParam();
    Mixer mixer(44100);
    VoiceSettings s;
    s.inFrame = c.in;
    s.outFrame = c.out;
    s.firstOffset = c.offset;
    s.loops = c.loops;
    const auto voice = mixer.play(ramp(6), s);
    // Three frames more than expected are pulled, so a voice that runs on too long is caught as
    // well as one that stops early.
    const auto got = steps(soundtest::render(mixer, c.expected.size() + 3));
    std::vector<int> want = c.expected;
    want.insert(want.end(), 3, 0);
    EXPECT_EQ(got, want);
    EXPECT_FALSE(mixer.active(voice));
    // A voice that plays to its end is reported by its id; one that is stopped is not, as
    // StopFadesOutWithoutAClick shows.
    EXPECT_EQ(mixer.takeFinished(), std::vector<Mixer::VoiceId>{voice});
}

// UINT64_MAX means no out point, and an out point of 99 is cut to the six frames there are. With
// offset 4 the first pass gives 5, 6 and the second starts again at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerLoops,
    ::testing::Values(LoopCase{"once", 0, UINT64_MAX, 0, 1, {1, 2, 3, 4, 5, 6}},
                      LoopCase{"threeTimes",
                               0,
                               UINT64_MAX,
                               0,
                               3,
                               {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
                      LoopCase{"inAndOut", 2, 5, 0, 2, {3, 4, 5, 3, 4, 5}},
                      LoopCase{
                          "offsetFirstLoopOnly", 0, UINT64_MAX, 4, 2, {5, 6, 1, 2, 3, 4, 5, 6}},
                      LoopCase{"outPastTheEnd", 4, 99, 0, 2, {5, 6, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, VoicesAddUp) {
    Mixer mixer(44100);
    mixer.play(constant(4, 0.25f), {});
    mixer.play(constant(2, 0.5f), {});
    const auto out = soundtest::render(mixer, 4);
    // The shorter voice drops out after two frames and leaves 0.25. All the levels are exact
    // binary fractions, so plain equality works.
    EXPECT_EQ(out, (std::vector<float>{0.75f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f, 0.25f}));
}

// Levels between points are linear in time; before the first point and after the last they hold.
TEST(Mixer, EnvelopeIsSampleExact) {
    Mixer mixer(44100);
    VoiceSettings s;
    s.envelope = {{10, 0.0f, 1.0f}, {20, 1.0f, 0.5f}, {30, 0.5f, 0.5f}};
    mixer.play(constant(40, 1.0f), s);
    const auto out = soundtest::render(mixer, 40);
    for (size_t f = 0; f < 40; ++f) {
        // The first point's levels, which hold for frames 0 to 9.
        float l = 0, r = 1;
        // Halfway, at frame 15, the left is 0.5 and the right 0.75.
        if (f >= 10 && f < 20) l = (f - 10) / 10.0f, r = 1 - 0.5f * (f - 10) / 10.0f;
        if (f >= 20 && f < 30) l = 1 - 0.5f * (f - 20) / 10.0f, r = 0.5f;
        if (f >= 30) l = 0.5f, r = 0.5f;
        EXPECT_NEAR(out[2 * f], l, 1e-6) << f;
        EXPECT_NEAR(out[2 * f + 1], r, 1e-6) << f;
    }
}

// The envelope runs on through the loops: its positions count from the start of playback.
TEST(Mixer, EnvelopeSpansLoops) {
    Mixer mixer(44100);
    VoiceSettings s;
    s.loops = 3;
    // The last point lies one frame past the nine that play. Frame 3 opens the second loop at 1 -
    // 3/9 = 0.667; an envelope that restarted with each loop would be back at 1.
    s.envelope = {{0, 1.0f, 1.0f}, {9, 0.0f, 0.0f}};
    mixer.play(constant(3, 1.0f), s);
    const auto out = soundtest::channel(soundtest::render(mixer, 9), 0);
    for (size_t f = 0; f < 9; ++f) EXPECT_NEAR(out[f], 1 - f / 9.0f, 1e-6) << f;
}

TEST(Mixer, MonoSoundAveragesTheEnvelopesSides) {
    Mixer mixer(44100);
    VoiceSettings s;
    s.envelope = {{0, 1.0f, 0.0f}};
    mixer.play(constant(2, 1.0f, true), s);
    // Both sides get (1 + 0) / 2 = 0.5, so a one-sided envelope does not pan a mono sound.
    const auto out = soundtest::render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

// SOUNDINFO positions are 44.1 kHz samples; at another output rate they scale.
TEST(Mixer, SoundInfoPositionsScaleToTheOutputRate) {
    swf::SoundInfo info;
    info.inPoint = 441;
    info.outPoint = 44100;
    info.loops = 4;
    info.envelope = {{22050, 32768, 16384}};
    const auto s = swf::audio::settingsFor(info, 22050);
    // 441 * 22050 / 44100 is 220.5, and the half frame is dropped.
    EXPECT_EQ(s.inFrame, 220u);
    EXPECT_EQ(s.outFrame, 22050u);
    EXPECT_EQ(s.loops, 4);
    ASSERT_EQ(s.envelope.size(), 1u);
    EXPECT_EQ(s.envelope[0].frame, 11025u);
    // Envelope levels are fractions of 32768, so 16384 is one half.
    EXPECT_FLOAT_EQ(s.envelope[0].right, 0.5f);
}

TEST(Mixer, TransformsOfAGroupAndOfEverything) {
    Mixer mixer(44100);
    int clip = 0;
    VoiceSettings s;
    // The group is identified by an address; the value of clip is never used.
    s.group = &clip;
    mixer.play(constant(8, 0.5f), s);
    // Set after the voice has started, so it has to reach sounds already playing. 0.5 * 0.5 gives
    // 0.25 on the left, and nothing feeds the right.
    mixer.setTransform(
        &clip,
        {.leftToLeft = 1, .leftToRight = 0, .rightToRight = 0, .rightToLeft = 0, .volume = 0.5f});
    auto out = soundtest::render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    // The global transform applies on top, and crossing right into left works.
    mixer.setTransform(
        nullptr,
        {.leftToLeft = 0, .leftToRight = 1, .rightToRight = 0, .rightToLeft = 0, .volume = 1});
    // The group's transform leaves 0.25 and 0, and the global one then moves the left into the
    // right. In the other order the sound would first move to the right, where the group's zero
    // gains would silence it.
    out = soundtest::render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    // Setting the global transform must leave the group's own one as it was.
    EXPECT_FLOAT_EQ(mixer.transform(&clip).volume, 0.5f);
}

// A stop fades over five milliseconds: no step at the stop, silence after, no completion.
TEST(Mixer, StopFadesOutWithoutAClick) {
    Mixer mixer(44100);
    const auto voice = mixer.play(constant(44100, 0.8f), {});
    // Plays past the start, so the fade begins from a voice at its steady level.
    soundtest::render(mixer, 100);
    mixer.stop(voice);
    // The voice counts as inactive at once, although its fade is still to be rendered.
    EXPECT_FALSE(mixer.active(voice));
    const auto out = soundtest::channel(soundtest::render(mixer, 400), 0);
    EXPECT_NEAR(out[0], 0.8f, 0.01f);
    for (size_t i = 1; i < out.size(); ++i) {
        ASSERT_LE(out[i], out[i - 1]) << i;
        // Five milliseconds are about 220 frames, so the level falls by about 0.8 / 220 = 0.0036 a
        // frame. A hard cut would be a step of 0.8.
        ASSERT_LT(out[i - 1] - out[i], 0.01f) << i;
    }
    EXPECT_EQ(out[220], 0.0f);
    EXPECT_TRUE(mixer.takeFinished().empty());
}

TEST(Mixer, StopBySoundByGroupAndAll) {
    Mixer mixer(44100);
    int a = 0, b = 0;
    VoiceSettings s1, s2, s3;
    // Sound 1 is alone in its group, while 2 and 3 share one, so stopping by sound and by group
    // can be told apart.
    s1.soundId = 1, s1.group = &a;
    s2.soundId = 2, s2.group = &b;
    s3.soundId = 3, s3.group = &b;
    const auto v1 = mixer.play(constant(1000, 0.1f), s1);
    const auto v2 = mixer.play(constant(1000, 0.1f), s2);
    const auto v3 = mixer.play(constant(1000, 0.1f), s3);
    mixer.stopSound(1);
    EXPECT_FALSE(mixer.soundPlaying(1));
    EXPECT_TRUE(mixer.active(v2));
    mixer.stopGroup(&b);
    EXPECT_FALSE(mixer.active(v2));
    EXPECT_FALSE(mixer.active(v3));
    EXPECT_FALSE(mixer.active(v1));
    const auto v4 = mixer.play(constant(1000, 0.1f), {});
    mixer.stopAll();
    EXPECT_FALSE(mixer.active(v4));
    // Lets the fades run out; 300 frames are more than the 220 or so that a fade takes.
    soundtest::render(mixer, 300);
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, 10)), 0.0);
}

// A stream's clock stands while it waits for data, and the voice ends only once told so.
TEST(Mixer, StreamWaitsForDataThenEnds) {
    Mixer mixer(44100);
    const auto voice = mixer.openStream(nullptr);
    // Three interleaved stereo frames.
    const std::vector<float> data = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f};
    mixer.appendStream(voice, data);
    EXPECT_EQ(mixer.queuedFrames(voice), 3u);
    auto out = soundtest::render(mixer, 5);
    // An underrun is filled with silence and does not count as played, so the clock below reads 3
    // and not 5.
    EXPECT_EQ(out, (std::vector<float>{0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0, 0, 0, 0}));
    EXPECT_EQ(mixer.playedFrames(voice), 3u);
    EXPECT_TRUE(mixer.active(voice));
    mixer.appendStream(voice, data);
    // Ending the stream does not drop its queue: the three frames just added still play before the
    // voice goes.
    mixer.endStream(voice);
    out = soundtest::render(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    // An ended voice reads 0, so a caller cannot take the final position from here afterwards.
    EXPECT_EQ(mixer.playedFrames(voice), 0u);  // gone
    EXPECT_FALSE(mixer.active(voice));
    EXPECT_EQ(mixer.takeFinished(), std::vector<Mixer::VoiceId>{voice});
}

TEST(EventSound, StopAndNoMultipleFlags) {
    Mixer mixer(44100);
    swf::audio::SoundBank bank(44100);
    // 2000 bytes make 1000 mono samples of 0x1010, which is 4112, or about 0.125 of full scale.
    const std::vector<uint8_t> data(2000, 0x10);
    swf::SoundDef def;
    def.id = 7;
    def.format = {3, 3, true, false};
    def.sampleCount = 1000;
    def.data = data;
    swf::SoundInfo plain;
    EXPECT_NE(swf::audio::startEventSound(mixer, bank, def, plain, nullptr), 0u);
    // A second plain start overlaps the first, since only noMultiple forbids it.
    EXPECT_NE(swf::audio::startEventSound(mixer, bank, def, plain, nullptr), 0u);
    swf::SoundInfo single;
    single.noMultiple = true;
    // Zero means that no voice was started, here because sound 7 is already playing.
    EXPECT_EQ(swf::audio::startEventSound(mixer, bank, def, single, nullptr), 0u);
    swf::SoundInfo stop;
    stop.stop = true;
    // A stop starts nothing either, and it ends both running voices of the sound.
    EXPECT_EQ(swf::audio::startEventSound(mixer, bank, def, stop, nullptr), 0u);
    EXPECT_FALSE(mixer.soundPlaying(7));
    // Without this the fading voices would add to the level measured at the end.
    soundtest::render(mixer, 300);  // the stopped ones fade out
    EXPECT_NE(swf::audio::startEventSound(mixer, bank, def, single, nullptr), 0u);
    // Two voices of one sound sum: 0x1010 / 32768 each.
    mixer.play(bank.get(def), {});
    // 2 * 4112 / 32768 is about 0.251.
    EXPECT_NEAR(soundtest::render(mixer, 1)[0], 2 * 0x1010 / 32768.0, 1e-6);
}

}  // namespace
