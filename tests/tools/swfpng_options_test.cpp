// swfpng's command line as tables: what each accepted line means, the one-line reason for each
// rejected one, which frames a selection writes, output names and the progress line.
#include <gtest/gtest.h>

#include "OutputPattern.h"
#include "PngOptions.h"
#include "ProgressBar.h"
#include "option_tables.h"

namespace {

using swfpng::Mode;
using swfpng::parseOptions;
using tooltest::words;

// Words may come in any order around the movie name. With no selection only frame 1 is written,
// --frame N sets both ends to N, and --every without a range runs from frame 1 with an open end.
TEST(SwfpngOptions, AcceptedLinesMeanWhatTheySay) {
    struct Case {
        const char* line;
        Mode mode;
        int first;
        // Empty means the range is open and ends with the movie, which the parser has not read
        // yet.
        std::optional<int> last;
        int every;
    };
    // The row with --help before --bogus fixes that help wins over an unknown option after it.
    const Case cases[] = {
        {"m.swf -o a.png", Mode::Render, 1, 1, 1},
        {"m.swf --frame 10 -o a.png", Mode::Render, 10, 10, 1},
        {"--frame 10 -o a.png m.swf", Mode::Render, 10, 10, 1},
        {"m.swf --frames 3-7 -o a-%d.png", Mode::Render, 3, 7, 1},
        {"m.swf --frames 3- -o a-%d.png", Mode::Render, 3, std::nullopt, 1},
        {"m.swf --every 5 -o a-%d.png", Mode::Render, 1, std::nullopt, 5},
        {"m.swf --every 5 --frames 10-40 -o a-%d.png", Mode::Render, 10, 40, 5},
        {"m.swf --frames 10-40 --every 5 -o a-%d.png", Mode::Render, 10, 40, 5},
        {"m.swf --info", Mode::Info, 1, std::nullopt, 1},
        {"m.swf --info --json", Mode::Info, 1, std::nullopt, 1},
        {"--help", Mode::Help, 1, std::nullopt, 1},
        {"m.swf --help --bogus", Mode::Help, 1, std::nullopt, 1},
        {"--version", Mode::Version, 1, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto o = parseOptions(words(c.line));
        EXPECT_EQ(o.mode, c.mode);
        // Frame columns of the other modes are fillers and go unchecked; some of those lines name
        // no movie at all.
        if (c.mode != Mode::Render) continue;
        EXPECT_EQ(o.movie, "m.swf");
        EXPECT_EQ(o.frames.first, c.first);
        EXPECT_EQ(o.frames.last, c.last);
        EXPECT_EQ(o.frames.every, c.every);
    }
}

TEST(SwfpngOptions, SizeScaleBackgroundQuietAndJsonAreRead) {
    // The colour mixes upper and lower case digits on purpose; the second line adds a leading #,
    // so both spellings are covered.
    auto o = parseOptions(words("m.swf --size 320x200 --background 0a80Ff --quiet -o a.png"));
    EXPECT_EQ(o.size, (swfpng::ImageSize{320, 200}));
    EXPECT_EQ(o.background, (swfpng::Rgb{0x0a, 0x80, 0xff}));
    // Scale stays unset when not given, so a caller can tell that from a given factor.
    EXPECT_FALSE(o.scale);
    EXPECT_TRUE(o.quiet);
    o = parseOptions(words("m.swf --scale 0.25 --background #102030 -o a.png"));
    // 0.25 has an exact binary form, so plain equality holds here; a factor such as 0.1 would
    // depend on how it was rounded.
    EXPECT_EQ(o.scale, 0.25);
    EXPECT_EQ(o.background, (swfpng::Rgb{0x10, 0x20, 0x30}));
    EXPECT_FALSE(o.quiet);
    EXPECT_TRUE(parseOptions(words("m.swf --info --json")).json);
}

TEST(SwfpngOptions, UsageErrorsNameTheProblemOnOneLine) {
    // Each reason is only a fragment of the message. Close pairs show where the checks part: -3 is
    // read as a number and fails the range, while +2 is not accepted as a number. In 0x200 the
    // width is 0, not a hexadecimal value, and nan must be refused although it compares false with
    // everything.
    const tooltest::UsageError cases[] = {
        {"", "no MOVIE"},
        {"-o a.png", "no MOVIE"},
        {"m.swf", "no output"},
        {"m.swf n.swf -o a.png", "more than one MOVIE"},
        {"m.swf --bogus -o a.png", "unknown option --bogus"},
        {"m.swf -o", "-o needs a value"},
        {"m.swf --frame 0 -o a.png", "from 1 to 1000000"},
        {"m.swf --frame 1000001 -o a.png", "from 1 to 1000000"},
        {"m.swf --frame -3 -o a.png", "from 1 to"},
        {"m.swf --frame x -o a.png", "whole number"},
        {"m.swf --frame 2x -o a.png", "whole number"},
        {"m.swf --frame +2 -o a.png", "whole number"},
        {"m.swf --frames 7 -o a.png", "A-B"},
        {"m.swf --frames -7 -o a.png", "A-B"},
        {"m.swf --frames 7-3 -o a.png", "ends before it starts"},
        {"m.swf --frames 0-3 -o a.png", "from 1 to"},
        {"m.swf --frames 2-x -o a.png", "whole number"},
        {"m.swf --frame 2 --frames 3-4 -o a.png", "--frame excludes"},
        {"m.swf --frame 2 --every 3 -o a.png", "--frame excludes"},
        {"m.swf --every 0 -o a.png", "from 1 to"},
        {"m.swf --size 320 -o a.png", "WIDTHxHEIGHT"},
        {"m.swf --size 0x200 -o a.png", "width must be from 1"},
        {"m.swf --size 320x99999 -o a.png", "height must be from 1"},
        {"m.swf --scale 0 -o a.png", "above 0"},
        {"m.swf --scale -1 -o a.png", "above 0"},
        {"m.swf --scale two -o a.png", "above 0"},
        {"m.swf --scale nan -o a.png", "above 0"},
        {"m.swf --size 2x2 --scale 2 -o a.png", "exclude each other"},
        {"m.swf --background 12345 -o a.png", "RRGGBB"},
        {"m.swf --background 12345g -o a.png", "RRGGBB"},
        {"m.swf --json", "--json goes with --info"},
        {"m.swf --info --frame 2", "--info takes"},
        {"m.swf --info -o a.png", "--info takes"},
    };
    tooltest::expectUsageErrors(parseOptions, cases);
}

// The first frame is written even when it lies past the end of the movie, and an explicit end is
// not cut to the frame count; only an open end is.
TEST(SwfpngOptions, SelectionsGiveTheirFrames) {
    struct Case {
        const char* line;
        int frameCount;
        std::vector<int> frames;
    };
    // Steps count from the first frame: every 7 over 20 frames gives 1, 8 and 15, as 22 is past
    // the end. In 2-3 with a step of 5 the next would be 7, so 2 stands alone. An empty movie
    // still yields frame 1.
    const Case cases[] = {
        {"m.swf -o a.png", 20, {1}},
        {"m.swf --frame 10 -o a.png", 1, {10}},  // past the last frame: the movie plays on
        {"m.swf --frames 3-6 -o a%d.png", 20, {3, 4, 5, 6}},
        {"m.swf --frames 18- -o a%d.png", 20, {18, 19, 20}},
        {"m.swf --frames 25- -o a%d.png", 20, {25}},
        {"m.swf --every 7 -o a%d.png", 20, {1, 8, 15}},
        {"m.swf --every 7 -o a%d.png", 0, {1}},
        {"m.swf --frames 10-30 --every 10 -o a%d.png", 5, {10, 20, 30}},
        {"m.swf --frames 2-3 --every 5 -o a%d.png", 5, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The selection comes from the real parser, so a change in its defaults shows up here too.
        EXPECT_EQ(swfpng::selectedFrames(parseOptions(words(c.line)).frames, c.frameCount),
                  c.frames);
    }
}

TEST(SwfpngOutputPattern, PutsTheFrameNumberWhereThePlaceholderIs) {
    struct Case {
        const char* pattern;
        int frame;
        const char* path;
        bool numbered;
    };
    // The width is a minimum: %04d pads 7 to 0007 but leaves 123456 whole, and without the zero
    // the padding is spaces. A doubled %% gives one percent sign and does not count as a
    // placeholder, so 100%%.png is not numbered.
    const Case cases[] = {
        {"out.png", 7, "out.png", false},
        {"out-%d.png", 7, "out-7.png", true},
        {"out-%04d.png", 7, "out-0007.png", true},
        {"out-%04d.png", 123456, "out-123456.png", true},
        {"out-%3d.png", 7, "out-  7.png", true},
        {"%d", 12, "12", true},
        {"100%%-%02d.png", 3, "100%-03.png", true},
        {"100%%.png", 3, "100%.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const swfpng::OutputPattern p(c.pattern);
        // A pattern that is not numbered gives the same path for every frame.
        EXPECT_EQ(p.numbered(), c.numbered);
        EXPECT_EQ(p.pathFor(c.frame), c.path);
    }
}

// Accepted is at most one %d with an optional zero and a short width. Refused are other
// conversions, a lone % at the end, a second placeholder, a three-digit width, the minus flag and
// a length modifier.
TEST(SwfpngOutputPattern, RejectsWhatPrintfWouldTakeDifferently) {
    for (const char* pattern : {"out-%s.png", "out-%", "out-%x.png", "%d-%d.png", "out-%123d.png",
                                "out-%-4d.png", "out-%ld.png"}) {
        SCOPED_TRACE(pattern);
        // The constructor itself throws, so a bad pattern fails before any path is asked for.
        EXPECT_THROW(swfpng::OutputPattern{pattern}, std::invalid_argument);
    }
}

// The last argument is the number of cells between the brackets. Filled cells are done * cells /
// total rounded down: 3 of 9 over 10 cells is 3.33, so three are filled.
TEST(SwfpngProgress, TheLineFillsInProportion) {
    EXPECT_EQ(swfpng::ProgressBar::line(0, 10, 10), "[          ] 0/10 frames");
    EXPECT_EQ(swfpng::ProgressBar::line(5, 10, 10), "[#####     ] 5/10 frames");
    EXPECT_EQ(swfpng::ProgressBar::line(3, 9, 10), "[###       ] 3/9 frames");
    // At the end all cells are filled, whatever the width.
    EXPECT_EQ(swfpng::ProgressBar::line(9, 9, 4), "[####] 9/9 frames");
}

}  // namespace
