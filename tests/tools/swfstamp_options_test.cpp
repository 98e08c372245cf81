// swfstamp's command line as tables (modes, the desktop entry's form, rejected lines), the icon
// check, and the desktop entry's text.
#include <gtest/gtest.h>

#include "DesktopEntry.h"
#include "StampIcon.h"
#include "StampOptions.h"
#include "option_tables.h"

namespace {

using stamp::Mode;
using stamp::parseOptions;
using tooltest::words;

// The expected shell of a desktop entry line is the existing copy: the one positional argument
// lands in the same field in both modes. A desktop entry folder selects that mode only when -o is
// absent; with -o the line stays a stamp that also writes an entry.
TEST(SwfstampOptions, EachLineFindsItsMode) {
    struct Case {
        const char* line;
        Mode mode;
        const char* shell;
        std::optional<std::string> desktopEntryDir;
        bool dryRun;
    };
    const Case cases[] = {
        {"-o out shell", Mode::Stamp, "shell", std::nullopt, false},
        {"--movie m.swf --icon i.png --dry-run -o out shell", Mode::Stamp, "shell", std::nullopt,
         true},
        {"--title T --desktop-entry apps -o out shell", Mode::Stamp, "shell", "apps", false},
        {"--desktop-entry apps copy", Mode::DesktopEntry, "copy", "apps", false},
        {"--dry-run --desktop-entry apps copy", Mode::DesktopEntry, "copy", "apps", true},
        {"--list copy", Mode::List, "", std::nullopt, false},
        {"--help", Mode::Help, "", std::nullopt, false},
        {"-h", Mode::Help, "", std::nullopt, false},
        {"--width 3 --help", Mode::Help, "", std::nullopt, false},
        {"--version", Mode::Version, "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto o = parseOptions(words(c.line));
        EXPECT_EQ(o.mode, c.mode);
        // Help and version lines may carry other options, as "--width 3 --help" does, so just
        // their mode is compared. That line also has no output or shell and still parses, which
        // shows that help wins over the checks for missing arguments.
        if (c.mode == Mode::Help || c.mode == Mode::Version) continue;
        EXPECT_EQ(o.shell, c.shell);
        EXPECT_EQ(o.desktopEntryDir, c.desktopEntryDir);
        EXPECT_EQ(o.dryRun, c.dryRun);
    }
    const auto o = parseOptions(words("--movie m.swf --icon i.png --dry-run -o out shell"));
    EXPECT_EQ(o.icon, "i.png");
    EXPECT_EQ(parseOptions(words("--from old -o out shell")).from, "old");
    EXPECT_EQ(o.movie, "m.swf");
}

// Each row pairs a command line with a piece of text its message must contain. Several rows break
// more than one rule, so they also fix which complaint wins: the empty line lacks both output and
// shell, and the missing output is reported.
TEST(SwfstampOptions, UsageErrorsNameTheProblemOnOneLine) {
    const tooltest::UsageError cases[] = {
        {"", "no output"},
        {"shell", "no output"},
        {"-o out", "no SHELL"},
        {"-o out a b", "more than one SHELL"},
        {"--bogus -o out shell", "unknown option --bogus"},
        {"--icon", "--icon needs a value"},
        {"--from", "--from needs a value"},
        {"--desktop-entry apps --from old copy", "settings need -o OUTPUT"},
        {"--list copy --from old", "--list takes a file and nothing else"},
        {"--desktop-entry", "--desktop-entry needs a value"},
        {"--desktop-entry apps", "no COPY"},
        {"--desktop-entry apps --title T copy", "settings need -o OUTPUT"},
        {"--desktop-entry apps --icon i.png copy", "settings need -o OUTPUT"},
        {"--list copy --dry-run", "--list takes a file and nothing else"},
        {"--list copy --icon i.png", "--list takes a file and nothing else"},
        {"--movie m --no-movie -o out shell", "exclude each other"},
        {"--string 70000=x -o out shell", "out of range"},
    };
    tooltest::expectUsageErrors(parseOptions, cases);
}

TEST(SwfstampIcon, OnlyPngImagesOfASensibleSizePass) {
    // Builds the 8 signature bytes, a chunk length of 13 and the IHDR tag, then the two sizes, so
    // width starts at offset 16 and height at offset 20.
    auto png = [](uint32_t width, uint32_t height) {
        std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        // PNG stores numbers with the highest byte first: 4096 is written as 0, 0, 16, 0.
        for (const uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                b.push_back(static_cast<uint8_t>(v >> shift));
        // Pads to the full length of signature and header chunk: 8 + 4 + 4 + 13 + 4 = 33 bytes.
        // The remaining header fields and the checksum stay zero, so the accepted rows show that
        // the check does not look at them.
        b.resize(33, 0);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    auto gif = png(16, 16);
    gif[1] = 'G';
    auto noHeader = png(16, 16);
    auto cut = png(16, 16);
    // Leaves the signature alone, so the check has to test the length before it reads a tag or a
    // size.
    cut.resize(8);
    noHeader[12] = 'X';
    const Case cases[] = {
        {"16 x 16", png(16, 16), true},
        {"4096 x 1", png(4096, 1), true},
        {"empty", {}, false},
        {"cut after the signature", cut, false},
        {"another signature", gif, false},
        {"no IHDR first", noHeader, false},
        {"zero wide", png(0, 16), false},
        {"too tall", png(16, 4097), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stamp::looksLikePng(c.bytes), c.accepted);
    }
    EXPECT_TRUE(stamp::looksLikePng(stamp::defaultIcon()));
}

// Each unwanted character turns into its own dash and runs are not merged: the space and both
// brackets of "My Movie (2).v1" give three dashes. Dots stay, but a leading one would make a
// hidden file, so the stem gets a prefix.
TEST(SwfstampDesktopEntry, FileNamesKeepOnlyPlainCharacters) {
    EXPECT_EQ(stamp::desktopFileStem("/home/u/my-player"), "my-player");
    EXPECT_EQ(stamp::desktopFileStem("bin/My Movie (2).v1"), "My-Movie--2-.v1");
    EXPECT_EQ(stamp::desktopFileStem(".hidden"), "swfshell-.hidden");
}

// Name is escaped once, so its newline becomes a backslash and an n while quotes and percent signs
// stay. Exec is escaped twice, first for the quoted argument and then as a string value: the
// dollar sign ends up behind two backslashes, and the single backslash in the path becomes four.
TEST(SwfstampDesktopEntry, ValuesAreEscapedSoTheyReadBackUnchanged) {
    const std::string text =
        stamp::desktopEntryText({"Tom's \"100%\"\nmovie", "/opt/my $dir/play\\er", "/i/my.png"});
    EXPECT_EQ(text,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Tom's \"100%\"\\nmovie\n"
              "Exec=\"/opt/my \\\\$dir/play\\\\\\\\er\"\n"
              "Icon=/i/my.png\n"
              "Terminal=false\n"
              "Categories=AudioVideo;Player;\n");
}

}  // namespace
