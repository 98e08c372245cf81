// Sound driven by the timeline: a frame's event sounds start when it is shown, the streamed
// sound plays its blocks in frame order, restarts at a jump and stops with its clip, and the
// main timeline keeps pace with it. Rendering is offline: the test pulls the frames itself.
#include <gtest/gtest.h>

#include <cmath>

#include "ActionAssembler.h"
#include "ButtonBuilder.h"
#include "SoundBuilder.h"
#include "engine_test_support.h"
#include "sound_support.h"
#include "test_files.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFps = 10;
constexpr int kBlock = kRate / kFps;  // frames of sound per timeline frame

// A movie of `frames` frames whose stream block in frame f is a constant level of (f + 1) / 64:
// what plays tells which block it comes from.
builder::MovieBuilder levelStreamMovie(int frames, int firstBlock = 0) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 100, .frameRate = kFps});
    builder::soundStreamHead(m, {3, 3, true, false}, kBlock);
    for (int f = 0; f < frames; ++f) {
        if (f >= firstBlock) {
            const std::vector<int16_t> level(kBlock, static_cast<int16_t>((f + 1) * 512));
            builder::soundStreamBlock(m, builder::pcm16(level));
        }
        m.showFrame();
    }
    return m;
}

int blockHeard(const std::vector<float>& stereo, size_t frame) {
    return static_cast<int>(std::lround(stereo[2 * frame] * 64)) - 1;
}

TEST(TimelineSound, EventSoundStartsWhenItsFrameIsShown) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 100, .frameRate = kFps});
    const auto samples = builder::tone(440, kRate, kRate / 2);
    const uint16_t id =
        builder::defineSound(m, {3, 3, true, false}, kRate / 2, builder::pcm16(samples));
    m.showFrame();
    builder::startSound(m, id);
    m.showFrame();
    m.showFrame();
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, 1000)), 0.0);
    player->tick();
    const auto out = soundtest::channel(soundtest::render(mixer, kRate / 4), 0);
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(out, kRate), 440, 2);
    EXPECT_NEAR(out[1], samples[1] / 32768.0, 1e-6);  // from its first sample
}

TEST(TimelineSound, StopAllSoundsSilencesEventSoundsAndStreams) {
    auto m = levelStreamMovie(20);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    EXPECT_GT(soundtest::peak(soundtest::render(mixer, 100)), 0.0);
    player->stopAllSounds();
    soundtest::render(mixer, 300);
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, 1000)), 0.0);
}

// The stream's blocks follow one another in frame order, sample for sample.
TEST(TimelineSound, StreamPlaysBlocksInFrameOrder) {
    auto m = levelStreamMovie(8);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    std::vector<float> heard;
    for (int tick = 0; tick < 7; ++tick) {
        const auto out = soundtest::render(mixer, kBlock);
        heard.insert(heard.end(), out.begin(), out.end());
        player->tick();
    }
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(blockHeard(heard, static_cast<size_t>(f * kBlock)), f);
        EXPECT_EQ(blockHeard(heard, static_cast<size_t>(f * kBlock + kBlock - 1)), f);
    }
}

struct SyncCase {
    const char* name;
    std::vector<size_t> pulls;  // frames of sound pulled before each tick
};

class StreamSync : public ::testing::TestWithParam<SyncCase> {};

// Whatever the output pulls between ticks, a tick shows the frame whose sound is playing:
// frames are held while the sound lags and skipped while it runs ahead.
TEST_P(StreamSync, FrameShownMatchesAudioTime) {
    auto m = levelStreamMovie(60);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    uint64_t played = 0;
    for (size_t pull : GetParam().pulls) {
        soundtest::render(mixer, pull);
        played += pull;
        player->tick();
        const auto expected = static_cast<int>(played / kBlock);
        ASSERT_EQ(player->currentFrame(), std::min(expected, 59)) << "after " << played;
    }
}

INSTANTIATE_TEST_SUITE_P(Pulls, StreamSync,
                         ::testing::Values(SyncCase{"steady", std::vector<size_t>(30, kBlock)},
                                           SyncCase{"slowOutput",
                                                    std::vector<size_t>(40, kBlock / 3)},
                                           SyncCase{"bursts",
                                                    {kBlock * 3, 10, 10, kBlock * 2 + 7, 1024, 1024,
                                                     1024, 1024, kBlock * 3, 0, 0, kBlock}},
                                           SyncCase{"unevenSmall",
                                                    {1000, 3000, 500, 4000, 4410, 8820, 100, 2000,
                                                     7000, 4410, 4410, 3000}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames passed over to catch up with the sound still run their scripts.
TEST(TimelineSound, SkippedFramesStillRunTheirScripts) {
    auto m = levelStreamMovie(10);
    auto player = enginetest::load(m);
    int scriptSteps = 0;
    player->onScripts = [&](swf::Player&) { ++scriptSteps; };
    player->play();
    soundtest::render(*player->mixer(), kBlock * 4);
    player->tick();
    EXPECT_EQ(player->currentFrame(), 4);
    EXPECT_EQ(scriptSteps, 4);
}

// Without anything pulling sound (no output at all) the timeline runs on its ticks alone.
TEST(TimelineSound, UnpulledStreamDoesNotHoldTheTimeline) {
    auto m = levelStreamMovie(10);
    auto player = enginetest::load(m);
    player->play();
    for (int i = 0; i < 5; ++i) player->tick();
    EXPECT_EQ(player->currentFrame(), 5);
}

TEST(TimelineSound, GotoRestartsTheStreamAtTheFramesBlock) {
    auto m = levelStreamMovie(20);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    soundtest::render(mixer, kBlock);
    player->tick();
    player->root().gotoAndPlay(12);
    soundtest::render(mixer, 400);  // the old run fades out
    const auto out = soundtest::render(mixer, 100);
    EXPECT_EQ(blockHeard(out, 0), 12);
    // A backward jump restarts too.
    player->root().gotoAndPlay(3);
    soundtest::render(mixer, 400);
    EXPECT_EQ(blockHeard(soundtest::render(mixer, 100), 0), 3);
}

TEST(TimelineSound, StoppedClipStopsItsStreamAndPlayResumesAtTheNextBlock) {
    auto m = levelStreamMovie(20);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    soundtest::render(mixer, kBlock * 2);
    player->tick();
    ASSERT_EQ(player->currentFrame(), 2);
    player->root().stop();
    soundtest::render(mixer, 300);
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, kBlock)), 0.0);
    player->root().play();
    player->tick();
    EXPECT_EQ(player->currentFrame(), 3);
    EXPECT_EQ(blockHeard(soundtest::render(mixer, 10), 0), 3);
}

// A stream starting in a later frame starts there, and the timeline's loop restarts it.
TEST(TimelineSound, StreamStartsAtItsFirstBlockAndAgainAfterTheLoop) {
    auto m = levelStreamMovie(6, 2);
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, kBlock)), 0.0);
    player->tick();
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, kBlock)), 0.0);
    player->tick();  // frame 2: the stream begins
    EXPECT_EQ(blockHeard(soundtest::render(mixer, kBlock), 0), 2);
    for (int i = 0; i < 3; ++i) {
        player->tick();
        soundtest::render(mixer, kBlock);
    }
    EXPECT_EQ(player->currentFrame(), 5);
    player->tick();  // back to frame 0, no block
    player->tick();
    player->tick();  // frame 2 again
    EXPECT_EQ(player->currentFrame(), 2);
    EXPECT_EQ(blockHeard(soundtest::render(mixer, 10), 0), 2);
}

// A movie written by ffmpeg's own SWF writer: streamed MP3 with one MP3 frame (1152 samples) per
// block while the header says 10 frames a second. The sound sets the pace: the frame shown is
// the one whose block is heard.
TEST(TimelineSound, FfmpegWrittenStreamPlaysTheToneAndSetsThePace) {
    const auto bytes = soundtest::ffmpegOutput(
        "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 3 -c:a libmp3lame -f swf", "tone.swf");
    ASSERT_FALSE(bytes.empty());
    auto player = swf::Player::load(bytes);
    ASSERT_TRUE(player->movie().root().streamHead);
    EXPECT_EQ(player->movie().root().streamHead->format.codec, swf::sound_codec::kMp3);
    ASSERT_EQ(player->frameRate(), 10.0);
    player->play();
    auto& mixer = *player->mixer();
    std::vector<float> heard;
    for (int i = 0; i < 28; ++i) {
        const auto out = soundtest::render(mixer, kRate / 10);
        heard.insert(heard.end(), out.begin(), out.end());
        player->tick();
        ASSERT_EQ(player->currentFrame(), static_cast<int>(heard.size() / 2 / 1152));
    }
    const auto left = soundtest::channel(heard, 0);
    const std::vector<float> middle(left.begin() + kRate / 2, left.end());
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(middle, kRate), 440, 1);
    EXPECT_NEAR(soundtest::goertzel(middle, kRate, 440), 0.125, 0.02);
}

TEST(TimelineSound, ButtonSoundsPlayOnTransitions) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 100, .frameRate = kFps});
    builder::ShapeBuilder square;
    square.rectangle(0, 0, 2000, 2000, square.addFill(builder::FillSpec::solid({255, 0, 0})));
    const uint16_t shape = m.defineShape(square);
    std::array<uint16_t, 4> sounds{};
    const int levels[4] = {1, 2, 3, 4};  // over to idle, idle to over, over to down, down to over
    for (size_t i = 0; i < 4; ++i) {
        const std::vector<int16_t> level(2000, static_cast<int16_t>(levels[i] * 512));
        sounds[i] = builder::defineSound(m, {3, 3, true, false}, 2000, builder::pcm16(level));
    }
    builder::ButtonBuilder b;
    b.record(builder::ButtonBuilder::kAllStates, shape, 1);
    const uint16_t button = builder::defineButton(m, b);
    builder::defineButtonSound(m, button, sounds);
    m.place(builder::Place::add(1, button));
    m.showFrame();
    auto player = enginetest::load(m);
    player->play();
    auto& mixer = *player->mixer();
    auto heardLevel = [&] {
        const int level = static_cast<int>(std::lround(soundtest::render(mixer, 1)[0] * 64));
        soundtest::render(mixer, 2500);
        return level;
    };
    player->pointerMove(500, 500);
    EXPECT_EQ(heardLevel(), 2);
    player->pointerDown();
    EXPECT_EQ(heardLevel(), 3);
    player->pointerUp();
    EXPECT_EQ(heardLevel(), 4);
    player->pointerMove(5000, 5000);
    EXPECT_EQ(heardLevel(), 1);
}

}  // namespace
