// Sound figures for bench/run.sh, one "name value" line each:
//   sound_bench decode FILE.mp3        CPU seconds to decode and mix the whole MP3 (as a
//                                      DefineSound) at 44.1 kHz
//   sound_bench mixer FILE.mp3 SECONDS  CPU share (percent of a core) of a thread pulling eight
//                                      voices of it in real time, 1024 frames at a time
//   sound_bench drift SECONDS          the largest gap in frames between the picture and the
//                                      sound over SECONDS of a stream-synced movie (12 fps, a
//                                      block a frame) ticked by a timer while a thread pulls its
//                                      sound in real time
#include <time.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

#include "SoundBuilder.h"
#include "audio/Mixer.h"
#include "audio/SoundDecoder.h"
#include "stage/Player.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

swf::SoundDef mp3Sound(const std::vector<uint8_t>& withSeek) {
    swf::SoundDef def;
    def.format = {swf::sound_codec::kMp3, 3, true, true};
    def.sampleCount = 0xFFFFFFFF;
    def.data = withSeek;
    return def;
}

// Pulls `mixer` at the pace of the clock, like the output thread, until `stop`.
void pullInRealTime(swf::audio::Mixer& mixer, const std::atomic<bool>& stop, double* cpu) {
    std::vector<float> buffer(1024 * 2);
    const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto begin = Clock::now();
    uint64_t pulled = 0;
    while (!stop) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        while (pulled + 1024 <= static_cast<uint64_t>(elapsed * mixer.rate())) {
            mixer.render(buffer);
            pulled += 1024;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

constexpr int kFps = 12;
constexpr int kBlock = 44100 / kFps;

int drift(double seconds) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 100, .frameRate = kFps});
    builder::soundStreamHead(m, {3, 3, true, false}, kBlock);
    const int frames = static_cast<int>(seconds * kFps) + 2 * kFps;
    for (int f = 0; f < frames; ++f) {
        builder::soundStreamBlock(m, builder::pcm16(builder::tone(440, 44100, kBlock, 0.1)));
        m.showFrame();
    }
    auto player = swf::Player::load(m.build());
    std::atomic<bool> stop = false;
    double cpu = 0;
    std::thread puller(pullInRealTime, std::ref(*player->mixer()), std::cref(stop), &cpu);
    player->play();
    const auto begin = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / player->frameRate());
    int maxDrift = 0;
    for (int tick = 1; Clock::now() - begin < std::chrono::duration<double>(seconds); ++tick) {
        std::this_thread::sleep_until(begin + tick * period);
        player->tick();
        // The frame whose sound is heard now, from the played frames and the blocks' length.
        const auto played = player->mixer()->playedFrames(1);
        if (played == 0) continue;
        const int heard = static_cast<int>(played / kBlock);
        maxDrift = std::max(maxDrift, std::abs(heard - player->currentFrame()));
    }
    stop = true;
    puller.join();
    std::cout << "drift_max_frames " << maxDrift << " frame " << player->currentFrame() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sound_bench decode|mixer|drift FILE [SECONDS]\n";
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "drift") return drift(std::stod(argv[2]));
    std::vector<uint8_t> bytes = readFile(argv[2]);
    const double seconds = argc > 3 ? std::stod(argv[3]) : 10;
    if (mode == "decode" || mode == "mixer") {
        bytes.insert(bytes.begin(), {0, 0});
        const swf::SoundDef def = mp3Sound(bytes);
        if (mode == "decode") {
            // The codec libraries open with the first decoder: that is loading, not decoding.
            swf::audio::SoundDecoder(def.format, 44100);
            const double start = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            auto pcm = std::make_shared<swf::audio::PcmBuffer>();
            pcm->samples = swf::audio::decodeSound(def, 44100);
            swf::audio::Mixer mixer(44100);
            mixer.play(pcm, {});
            std::vector<float> out(4096 * 2);
            for (size_t done = 0; done < pcm->frames(); done += 4096) mixer.render(out);
            std::cout << "decode_mix_cpu_seconds " << cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start
                      << "\n";
            return pcm->frames() > 0 ? 0 : 1;
        }
        auto pcm = std::make_shared<swf::audio::PcmBuffer>();
        pcm->samples = swf::audio::decodeSound(def, 44100);
        swf::audio::Mixer mixer(44100);
        for (int i = 0; i < 8; ++i) {
            swf::audio::VoiceSettings s;
            s.loops = 1000;
            s.firstOffset = static_cast<uint64_t>(i) * 5000;
            mixer.play(pcm, s);
        }
        std::atomic<bool> stop = false;
        double cpu = 0;
        std::thread puller(pullInRealTime, std::ref(mixer), std::cref(stop), &cpu);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        puller.join();
        std::cout << "mixer_thread_cpu_percent " << 100 * cpu / seconds << "\n";
        return 0;
    }
    return 2;
}
