#pragma once
// Helpers for sound tests: measuring a rendered signal (frequency by zero crossings, level of one
// frequency by a Goertzel filter), pulling frames from a mixer, and coded sound written by an
// independent encoder (the ffmpeg command line).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/Mixer.h"
#include "test_files.h"

namespace soundtest {

// One channel (0 left, 1 right) of interleaved stereo frames.
inline std::vector<float> channel(std::span<const float> stereo, int which) {
    std::vector<float> out;
    out.reserve(stereo.size() / 2);
    for (size_t i = static_cast<size_t>(which); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// Upward zero crossings per second.
inline double zeroCrossingFrequency(const std::vector<float>& mono, int rate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < mono.size(); ++i) {
        if (mono[i - 1] < 0 && mono[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Amplitude of `frequency` in the signal (1 for a full-scale sine of that frequency).
inline double goertzel(const std::vector<float>& mono, int rate, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : mono) {
        const double s = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(mono.size());
}

inline double peak(std::span<const float> samples) {
    double p = 0;
    for (float s : samples) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

inline std::vector<float> render(swf::audio::Mixer& mixer, size_t frames) {
    std::vector<float> out(frames * 2);
    mixer.render(out);
    return out;
}

// Runs the ffmpeg command line with `arguments` writing to a fresh file; returns its bytes
// (empty when ffmpeg failed).
inline std::vector<uint8_t> ffmpegOutput(const std::string& arguments, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("swfshell-sound-" + std::to_string(::getpid()) + "-" + name);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + path.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    auto bytes = testfiles::Read(path);
    std::filesystem::remove(path);
    return bytes;
}

// The audio packets of an FLV file (each without its one-byte format header): how ffmpeg hands
// out ADPCM and Nellymoser data of the kind movies carry.
inline std::vector<std::vector<uint8_t>> flvAudioPackets(const std::vector<uint8_t>& flv) {
    std::vector<std::vector<uint8_t>> packets;
    if (flv.size() < 13) return packets;
    size_t at = (size_t(flv[5]) << 24 | size_t(flv[6]) << 16 | size_t(flv[7]) << 8 | flv[8]) + 4;
    while (at + 11 <= flv.size()) {
        const uint8_t type = flv[at];
        const size_t size = size_t(flv[at + 1]) << 16 | size_t(flv[at + 2]) << 8 | flv[at + 3];
        const size_t body = at + 11;
        if (body + size > flv.size()) break;
        if (type == 8 && size > 1)
            packets.emplace_back(flv.begin() + static_cast<ptrdiff_t>(body + 1),
                                 flv.begin() + static_cast<ptrdiff_t>(body + size));
        at = body + size + 4;
    }
    return packets;
}

}  // namespace soundtest
