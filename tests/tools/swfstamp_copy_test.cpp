// swfstamp run as a user runs it on a stand-in shell: icons, dry runs and desktop entries.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "ResourceBundle.h"
#include "StampIcon.h"
#include "swfstamp_support.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;
using testfiles::Write;

using swfstamptest::Run;
using swfstamptest::Stamp;
using SwfStamp = swfstamptest::SwfStampTest;

// The three copies build on each other: the second is stamped from the first, not from the bare
// shell, so its icon can only come from what that file already carries.
TEST_F(SwfStamp, CopiesCarryTheGivenIconOrKeepTheirsOrGetTheDefault) {
    const auto icon = dir / "icon.png";
    std::vector<uint8_t> png(stamp::defaultIcon().begin(), stamp::defaultIcon().end());
    // One extra byte makes the two icons compare unequal, so a copy that wrongly fell back to the
    // default would fail the checks below.
    png.push_back(0);  // still a PNG image, and not the default's bytes
    Write(icon, png);
    const auto withIcon = dir / "with-icon", kept = dir / "kept", plain = dir / "plain";
    ASSERT_EQ(Stamp("--icon " + Q(icon) + " -o " + Q(withIcon) + " " + Q(shell)).exitCode, 0);
    // No --icon here: the line changes only the title, and the icon of the input copy must survive
    // that.
    ASSERT_EQ(Stamp("--title B -o " + Q(kept) + " " + Q(withIcon)).exitCode, 0);
    ASSERT_EQ(Stamp("-o " + Q(plain) + " " + Q(shell)).exitCode, 0);
    const std::vector<uint8_t> defaultIcon(stamp::defaultIcon().begin(),
                                           stamp::defaultIcon().end());
    EXPECT_EQ(bundle::ResourceBundle::readFrom(withIcon.string()).item(stamp::kIconKey), png);
    EXPECT_EQ(bundle::ResourceBundle::readFrom(kept.string()).item(stamp::kIconKey), png);
    EXPECT_EQ(bundle::ResourceBundle::readFrom(plain.string()).item(stamp::kIconKey), defaultIcon);

    // The name ends in .png but the content is five letters, so the refusal has to come from
    // reading the bytes. It also has to come before the output is created, since no file may be
    // left behind.
    Write(dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
    const auto run =
        Stamp("--icon " + Q(dir / "text.png") + " -o " + Q(dir / "out") + " " + Q(shell));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("is not a PNG image"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(SwfStamp, ADryRunSaysWhatItWouldWriteAndWritesNothing) {
    const auto out = dir / "copy";
    const auto run = Stamp("--dry-run --movie " + Q(movie) + " --title T --desktop-entry " +
                           Q(dir / "apps") + " -o " + Q(out) + " " + Q(shell));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each part must appear somewhere in the output, in any order. The title shows up twice, as
    // string 3 and as the entry's Name, and an icon item is listed although no --icon was given.
    for (const std::string& part : std::vector<std::string>{
             "would write " + out.string(), "string 3: T", "item MOVIE/SWFMOVIE: 9 bytes",
             "item ICON/MAINICON: ", "would write " + (dir / "apps" / "copy.desktop").string(),
             "Name=T\n"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " in\n" << run.output;
    // Neither the copy nor the folder for the entry may exist, so a dry run must not create
    // directories either.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(dir / "apps"));
}

TEST_F(SwfStamp, ADesktopEntryPointsAtTheCopyAndCarriesItsIcon) {
    // The space in the name matters twice: it becomes a dash in the names of the entry and its
    // icon file, and it stays as it is inside the quoted Exec path.
    const auto copy = dir / "my player";
    ASSERT_EQ(Stamp("--title 'My movie' -o " + Q(copy) + " " + Q(shell)).exitCode, 0);
    const auto apps = dir / "share" / "applications";
    // Without -o the last argument is an existing copy, whose stored title and icon feed the
    // entry. The nested folder does not exist yet, so the run has to create it.
    const auto run = Stamp("--desktop-entry " + Q(apps) + " " + Q(copy));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto text = Read(apps / "my-player.desktop");
    const std::string entry(text.begin(), text.end());
    EXPECT_NE(entry.find("Name=My movie\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"" + copy.string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=" + (apps / "my-player.png").string() + "\n"), std::string::npos)
        << entry;
    EXPECT_EQ(Read(apps / "my-player.png"),
              bundle::ResourceBundle::readFrom(copy.string()).item(stamp::kIconKey));

    // The movie file is readable but no executable, so it is turned down with exit code 2 instead
    // of getting an entry.
    const auto notACopy = Stamp("--desktop-entry " + Q(apps) + " " + Q(movie));
    EXPECT_EQ(notACopy.exitCode, 2);
    EXPECT_NE(notACopy.output.find("is not an executable"), std::string::npos) << notACopy.output;
}

TEST_F(SwfStamp, FromMovesWhatACopyCarriesOntoAnotherShell) {
    const auto old = dir / "old", newShell = dir / "new-shell", moved = dir / "moved";
    ASSERT_EQ(Stamp("--movie " + Q(movie) + " --width 540 --title A -o " + Q(old) + " " + Q(shell))
                  .exitCode,
              0);
    // These bytes differ from the fixture's shell and end in "new", so the comparison below can
    // tell which executable the moved copy was built on.
    const std::vector<uint8_t> newer = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 'n', 'e', 'w'};
    Write(newShell, newer);
    const auto run = Stamp("--from " + Q(old) + " --title B -o " + Q(moved) + " " + Q(newShell));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The executable part is what remains without the attached resources; it must equal the new
    // shell byte for byte, with nothing of the old one mixed in.
    EXPECT_EQ(bundle::ResourceBundle::executablePart(Read(moved)), newer);
    const auto b = bundle::ResourceBundle::readFrom(moved.string());
    EXPECT_EQ(b.item({"MOVIE", "SWFMOVIE"}), Read(movie));
    // The width was given only when the old copy was made, so string 1 still reads 540. The title
    // was given both times, and the later B replaces the carried A in string 3.
    EXPECT_EQ(b.stringEntry(1), std::u16string(u"540"));
    EXPECT_EQ(b.stringEntry(3), std::u16string(u"B"));
    EXPECT_TRUE(b.contains(stamp::kIconKey));

    const auto missing =
        Stamp("--from " + Q(dir / "missing") + " -o " + Q(dir / "out") + " " + Q(newShell));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read COPY"), std::string::npos) << missing.output;
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
