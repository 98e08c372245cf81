/*
 * Runs the stamping command line and checks both what it prints and the file it leaves behind.
 * Each test passes its options to Stamp, which gives back an exit code and the output. The written
 * copy is then read again through bundle::ResourceBundle, so the stored entries are checked apart
 * from the tool's own report. The shell, the movie and the working folder come from the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ResourceBundle.h"
#include "swfstamp_support.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;
using testfiles::Write;

using swfstamptest::Run;
using swfstamptest::Stamp;
using SwfStamp = swfstamptest::SwfStampTest;

TEST_F(SwfStamp, WritesTheMovieAndTheSettingsVerbatim) {
    const auto out = dir / "copy";
    const auto before = Read(shell);
    // A width of "abc" must go in as it stands: the tool stores settings as text and leaves their
    // meaning to the reader.
    const auto run = Stamp("--movie " + Q(movie) + " --width abc --height 390 --title 'My movie' " +
                           "--border 3 --string 8=1 -o " + Q(out) + " " + Q(shell));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Read(shell), before);
    const auto b = bundle::ResourceBundle::readFrom(out.string());
    EXPECT_EQ(b.item({"MOVIE", "SWFMOVIE"}), Read(movie));
    EXPECT_EQ(b.stringEntry(1), std::u16string(u"abc"));
    EXPECT_EQ(b.stringEntry(3), std::u16string(u"My movie"));
    EXPECT_EQ(b.stringEntry(8), std::u16string(u"1"));
    // No option named entry 4, so it has to be absent, not stored as an empty string.
    EXPECT_FALSE(b.stringEntry(4).has_value());
    // Adding owner_exec changes nothing when the bit is already set, so the two sides are equal
    // only for an executable copy.
    EXPECT_TRUE(fs::status(out).permissions() ==
                (fs::status(out).permissions() | fs::perms::owner_exec));

    const auto listed = Stamp("--list " + Q(out));
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.output.find("string 3: My movie"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("item MOVIE/SWFMOVIE: 9 bytes"), std::string::npos)
        << listed.output;
}

TEST_F(SwfStamp, RestampingKeepsWhatIsNotGivenAndCanDropTheMovie) {
    const auto first = dir / "first", second = dir / "second";
    ASSERT_EQ(
        Stamp("--movie " + Q(movie) + " --width 540 --title A -o " + Q(first) + " " + Q(shell))
            .exitCode,
        0);
    // The input here is the stamped copy, not the bare shell: entry 1 is carried over from it,
    // while entry 3 changes from A to B.
    ASSERT_EQ(Stamp("--no-movie --title B -o " + Q(second) + " " + Q(first)).exitCode, 0);
    const auto b = bundle::ResourceBundle::readFrom(second.string());
    EXPECT_FALSE(b.contains({"MOVIE", "SWFMOVIE"}));
    EXPECT_EQ(b.stringEntry(1), std::u16string(u"540"));
    EXPECT_EQ(b.stringEntry(3), std::u16string(u"B"));
    // After two stampings the executable part must still equal the bare shell, byte for byte.
    EXPECT_EQ(bundle::ResourceBundle::executablePart(Read(second)), Read(shell));
}

TEST_F(SwfStamp, RejectsBadInputWithOneLineAndExitCode2) {
    Write(dir / "text", {'h', 'e', 'l', 'l', 'o'});
    const auto out = Q(dir / "out");
    const std::vector<std::string> cases = {
        "-o " + out,  // no SHELL
        Q(shell),     // no output
        "--movie " + Q(dir / "missing.swf") + " -o " + out + " " + Q(shell),
        "-o " + out + " " + Q(dir / "missing"),
        "-o " + out + " " + Q(dir / "text"),  // not an executable
        "-o " + Q(dir / "no-such-folder" / "out") + " " + Q(shell),
        "--string 0=x -o " + out + " " + Q(shell),
        "--string x -o " + out + " " + Q(shell),
        "--width -o " + out + " " + Q(shell),
        "--bogus -o " + out + " " + Q(shell),
        "--movie " + Q(movie) + " --no-movie -o " + out + " " + Q(shell),
    };
    for (const auto& args : cases) {
        const auto run = Stamp(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(run.output.rfind("swfstamp: ", 0), 0u) << args << "\n" << run.output;
        // The cases share this output path, so a file left by one would also fail the ones after
        // it.
        EXPECT_FALSE(fs::exists(dir / "out")) << args;
    }
}

}  // namespace
