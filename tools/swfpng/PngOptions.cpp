/*
 * Turns the command line into a checked PngOptions and works out which frames it selects.
 * parseOptions goes through the arguments once, handing values to the small parsers above it, and
 * checks combinations only after the loop, so the order of options does not matter to those
 * checks. Bad input leaves as std::invalid_argument. selectedFrames runs later, once the movie's
 * frame count is known, because an open range depends on it.
 */
#include "PngOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace swfpng {
namespace {

// A whole decimal number from `low` to `high`, nothing else around it.
int parseNumber(const std::string& text, const std::string& what, int low, int high) {
    int n = 0;
    // from_chars skips no spaces and stops at the first character that does not fit, so comparing
    // `end` with the end of the text refuses "12x". A number too large for int sets `error`. A
    // minus sign is read, and the range check then turns it down.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text[0] == '+' || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(what + " needs a whole number, got \"" + text + "\"");
    if (n < low || n > high)
        throw std::invalid_argument(what + " must be from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", got " + text);
    return n;
}

FrameSelection parseRange(const std::string& text) {
    const auto dash = text.find('-');
    // A dash in first place means there is no A, so "-5" is refused here.
    if (dash == std::string::npos || dash == 0)
        throw std::invalid_argument("--frames needs A-B (or A- for all from A), got \"" + text +
                                    "\"");
    FrameSelection s;
    s.first = parseNumber(text.substr(0, dash), "--frames", 1, kLargestFrame);
    // With nothing after the dash, as in "5-", `last` stays unset and selectedFrames fills it in.
    if (dash + 1 < text.size()) {
        s.last = parseNumber(text.substr(dash + 1), "--frames", 1, kLargestFrame);
        if (*s.last < s.first)
            throw std::invalid_argument("--frames " + text + " ends before it starts");
    }
    return s;
}

ImageSize parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw std::invalid_argument("--size needs WIDTHxHEIGHT, got \"" + text + "\"");
    // The split is at the first 'x', so "640x480x2" leaves "480x2" as the height, which
    // parseNumber refuses.
    return {parseNumber(text.substr(0, x), "--size width", 1, kLargestSide),
            parseNumber(text.substr(x + 1), "--size height", 1, kLargestSide)};
}

double parseScale(const std::string& text) {
    double s = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), s);
    // from_chars also reads "inf" and "nan". NaN would slip past both comparisons, since each is
    // false for it, so isfinite has to catch it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(s) || s <= 0 || s > 100)
        throw std::invalid_argument("--scale needs a number above 0 and at most 100, got \"" +
                                    text + "\"");
    return s;
}

Rgb parseColour(const std::string& text) {
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // Checked before std::stoi sees the digits, because stoi would take signs and leading spaces
    // and throw its own message.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("--background needs RRGGBB in hexadecimal, got \"" + text +
                                    "\"");
    const auto channel = [&](size_t at) {
        // Two digits make one channel: "#FF8000" gives 255, 128, 0.
        return static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16));
    };
    return {channel(0), channel(2), channel(4)};
}

}  // namespace

std::string usage() {
    return "usage: swfpng MOVIE.swf [--frame N | --frames A-B | --every K] [--size WxH | --scale "
           "S]\n"
           "              [--background RRGGBB] [--quiet] -o OUT.png\n"
           "       swfpng MOVIE.swf --info [--json]\n"
           "       swfpng --help | --version\n";
}

// Embeds usage(), so the synopsis is kept in one place. The text is no printf format: %04d and %%
// appear as written.
std::string help() {
    return "swfpng renders frames of a movie to PNG images without a window, through the same\n"
           "player as swfshell, scripts running.\n\n" +
           usage() +
           "\n"
           "  --frame N            the frame to write (default 1)\n"
           "  --frames A-B         frames A to B; A- runs to the main timeline's last frame\n"
           "  --every K            every K-th frame of the range (alone: of the whole timeline)\n"
           "  --size WxH           image size; the stage is fitted in and centred\n"
           "  --scale S            image size as the stage's times S (default 1)\n"
           "  --background RRGGBB  backdrop colour instead of the movie's\n"
           "  --quiet              no progress bar\n"
           "  -o OUT               the image; for more than one frame a pattern with the frame\n"
           "                       number, such as out-%04d.png (%% for a percent sign)\n"
           "  --info               print the movie's header and tag counts\n"
           "  --json               with --info: as JSON\n"
           "  --help               this text\n"
           "  --version            the program's version\n\n"
           "Frame N is what a window shows after N - 1 frame ticks, so frame numbers may go past\n"
           "the main timeline's last frame while the movie loops or its clips move on.\n"
           "Exit status: 0 done, 1 the movie or an image failed, 2 bad usage.\n";
}

PngOptions parseOptions(const std::vector<std::string>& args) {
    PngOptions o;
    bool info = false, frameGiven = false, rangeGiven = false, everyGiven = false;
    // Moves `i` on to the value, so the loop does not take it for an option or the movie. A value
    // may itself start with a dash.
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once: later arguments are not looked at and no movie or
        // output is asked for. An error in an earlier argument has already thrown.
        if (a == "--help" || a == "-h") {
            o.mode = Mode::Help;
            return o;
        } else if (a == "--version") {
            o.mode = Mode::Version;
            return o;
        } else if (a == "--frame") {
            o.frames.first = parseNumber(value(i), "--frame", 1, kLargestFrame);
            o.frames.last = o.frames.first;
            frameGiven = true;
        } else if (a == "--frames") {
            // parseRange returns a fresh selection with `every` at 1, so a step given before
            // --frames is saved and put back.
            const int every = o.frames.every;
            o.frames = parseRange(value(i));
            o.frames.every = every;
            rangeGiven = true;
        } else if (a == "--every") {
            o.frames.every = parseNumber(value(i), "--every", 1, kLargestFrame);
            everyGiven = true;
        } else if (a == "--size") {
            o.size = parseSize(value(i));
        } else if (a == "--scale") {
            o.scale = parseScale(value(i));
        } else if (a == "--background") {
            o.background = parseColour(value(i));
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a == "--info") {
            info = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "-o") {
            // Kept as text here; OutputPattern checks the pattern when rendering starts.
            o.output = value(i);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            // A lone "-" is not an option and falls through to be the movie's path.
            throw std::invalid_argument("unknown option " + a);
        } else if (o.movie.empty()) {
            o.movie = a;
        } else {
            throw std::invalid_argument("more than one MOVIE given: " + o.movie + ", " + a);
        }
    }
    if (o.movie.empty()) throw std::invalid_argument("no MOVIE given");
    // The flags add up as 0 or 1. --frames and --every may be combined.
    if (frameGiven + rangeGiven > 1 || (frameGiven && everyGiven))
        throw std::invalid_argument("--frame excludes --frames and --every");
    if (o.size && o.scale) throw std::invalid_argument("--size and --scale exclude each other");
    if (o.json && !info) throw std::invalid_argument("--json goes with --info");
    if (info) {
        if (frameGiven || rangeGiven || everyGiven || o.size || o.scale || o.background ||
            !o.output.empty())
            throw std::invalid_argument("--info takes the movie and --json only");
        o.mode = Mode::Info;
        return o;
    }
    // With no selection, only frame 1 is written. --every alone leaves `last` unset and so covers
    // the whole timeline.
    if (!frameGiven && !rangeGiven && !everyGiven) o.frames.last = 1;
    if (o.output.empty()) throw std::invalid_argument("no output given (-o OUT.png)");
    return o;
}

std::vector<int> selectedFrames(const FrameSelection& selection, int frameCount) {
    // An open range starting past the timeline still gives its first frame: from 12 in a movie of
    // 10 frames, `last` is 12.
    const int last = selection.last.value_or(std::max(selection.first, frameCount));
    std::vector<int> frames;
    // Frames 1 to 10 with a step of 4 give 1, 5 and 9. `every` must be at least 1 or the loop
    // would not end; parseNumber sees to that, and its upper limit keeps `f` from overflowing.
    for (int f = selection.first; f <= last; f += selection.every) frames.push_back(f);
    return frames;
}

}  // namespace swfpng
