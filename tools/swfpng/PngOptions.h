#pragma once
// The command line of swfpng.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swfpng {

enum class Mode { Render, Info, Help, Version };

// Frames count ticks from 1: frame N is what a window shows after N - 1 frame ticks, so numbers
// may go past the main timeline's last frame (the movie loops, or its clips go on moving).
struct FrameSelection {
    int first = 1;
    std::optional<int> last;  // unset: the main timeline's last frame
    int every = 1;
};

struct ImageSize {
    int width = 0, height = 0;
    bool operator==(const ImageSize&) const = default;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct PngOptions {
    Mode mode = Mode::Render;
    std::string movie;
    FrameSelection frames;
    std::optional<ImageSize> size;  // --size WxH: the stage fitted in, centred
    std::optional<double> scale;    // --scale S: the stage's size times S
    std::optional<Rgb> background;  // --background RRGGBB, instead of the movie's
    bool quiet = false;
    bool json = false;   // --info --json
    std::string output;  // -o OUT.png or a pattern such as out-%04d.png
};

inline constexpr int kLargestFrame = 1'000'000;
inline constexpr int kLargestSide = 16384;

// Parses argv (without the program name). Throws std::invalid_argument with a one-line reason.
PngOptions parseOptions(const std::vector<std::string>& args);

// The frames to write for a main timeline of `frameCount` frames, in order.
std::vector<int> selectedFrames(const FrameSelection& selection, int frameCount);

std::string usage();
std::string help();

}  // namespace swfpng
