// The window settings a stamped copy carries, applied by the start-up sequence.
#include <gtest/gtest.h>

#include "BuildConfiguration.h"
#include "FullScreen.h"
#include "shell_test_support.h"
#include "test_screens.h"

namespace {

using shelltest::DefaultEntries;
using shelltest::Entries;

// The map is taken by value, so the caller's entries stay as they were. The text replaces an
// existing entry or adds a missing one; removing an entry needs erase.
Entries With(Entries entries, int number, const std::string& text) {
    entries[number] = text;
    return entries;
}

// The form description's client area: 238 by 253 outside, less the classic frame.
constexpr int kDesignClientWidth = 230;
// The frame takes 253 - 226 = 27 pixels of the height and 238 - 230 = 8 of the width.
constexpr int kDesignClientHeight = 226;

class BuildConfigurationTest : public shelltest::ShellTest {};

TEST_F(BuildConfigurationTest, AppliesEveryEntryThenLoadsTheMovie) {
    // Entries 1 and 2 are the client width and height, 3 the caption and title, 4 the maximize
    // button, 5 the minimize button, 6 the border, 7 the position and 8 full screen.
    const TForm1& form = StartWith({{1, "300"},
                                    {2, "200"},
                                    {3, "My Movie"},
                                    {4, "1"},
                                    {5, "0"},
                                    {6, "1"},
                                    {7, "4"},
                                    {8, "0"}});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.Caption(), "My Movie");
    EXPECT_EQ(Application().Title(), "My Movie");
    EXPECT_EQ(QCoreApplication::applicationName(), "My Movie");
    EXPECT_EQ(form.BorderIcons(), biSystemMenu | biMaximize);
    EXPECT_EQ(form.BorderStyle(), bsSingle);
    EXPECT_EQ(form.Position(), poScreenCenter);
    EXPECT_FALSE(FullScreenActive);
    EXPECT_EQ(form.WindowState(), wsNormal);
    ASSERT_FALSE(MovieFileName.empty());
    // The file name is held in the local 8-bit encoding, so it has to be converted before it can
    // be compared with the path the player received.
    EXPECT_EQ(Player().movie, QString::fromLocal8Bit(MovieFileName.c_str()));
    EXPECT_EQ(Player().events, (std::vector<std::string>{"movie", "play"}));
    EXPECT_EQ(TempFiles().size(), 1);
}

// What the window looks like at each size change of the start-up sequence.
struct Step {
    QSize client;
    QString caption;
    QString title;
    TBorderStyle border;
    TPosition position;
    TBorderIcons icons;
    bool fullScreen;
    // Memberwise equality lets the whole list of steps be compared at once; the stream operator
    // below makes a mismatch readable in the test output.
    bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << s.client.width() << 'x' << s.client.height() << " \"" << s.caption.toStdString()
               << "\" \"" << s.title.toStdString() << "\" border " << s.border << " position "
               << s.position << " icons " << s.icons << (s.fullScreen ? " full screen" : "");
}

TEST_F(BuildConfigurationTest, AppliesTheEntriesInTheirOrderAndFullScreenBeforeTheMovie) {
    // Stamping, constructing and DoCreate are separate calls here because the recording hooks must
    // be in place before the sequence runs.
    Stamp(
        {{1, "300"}, {2, "200"}, {3, "Ordered"}, {4, "0"}, {5, "1"}, {6, "5"}, {7, "2"}, {8, "1"}});
    TForm1& form = Construct();
    std::vector<Step> steps;
    const auto record = [&] {
        steps.push_back({QSize(form.ClientWidth(), form.ClientHeight()), form.Caption(),
                         Application().Title(), form.BorderStyle(), form.Position(),
                         form.BorderIcons(), FullScreenActive});
    };
    // The form's own handler is kept and called after the recording; replacing it outright would
    // drop the work the form does on a size change.
    const auto resize = form.OnResize;
    form.OnResize = [&](TObject* sender) {
        record();
        resize(sender);
    };
    // Loading the movie changes no size, so it needs a hook of its own to become the last step in
    // the list.
    Player().onMovie = record;
    const QString defaultTitle = Application().Title();
    const TBorderIcons icons = biSystemMenu | biMinimize;

    form.DoCreate();

    const QSize screen = testscreens::kPrimary.size();
    // Width and height are applied one at a time, so each pair of changes leaves an intermediate
    // size: 300 wide at the design height first, and later the screen's width at a height of 200.
    // The border is still there at both full-screen size changes and is gone by the time the movie
    // is loaded.
    const std::vector<Step> expected = {
        // width, then height: border, position and buttons are set, the caption is not yet
        {{300, kDesignClientHeight},
         "Form1",
         defaultTitle,
         bsSizeToolWin,
         poDefaultPosOnly,
         icons,
         false},
        {{300, 200}, "Form1", defaultTitle, bsSizeToolWin, poDefaultPosOnly, icons, false},
        // full screen comes last, after caption and title
        {{screen.width(), 200}, "Ordered", "Ordered", bsSizeToolWin, poDefaultPosOnly, icons, true},
        {screen, "Ordered", "Ordered", bsSizeToolWin, poDefaultPosOnly, icons, true},
        // and the movie after it
        {screen, "Ordered", "Ordered", bsNone, poDefaultPosOnly, icons, true},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(Errors().empty());
}

struct Failure {
    int entry;            // the entry that is not an integer
    std::string text;     // its text
    // The size shows how far the sequence got: a bad width leaves the design size, while a bad
    // height comes after the width of 540 has been applied.
    QSize client;         // the client size the window is left with
    TBorderStyle border;  // its border
    TPosition position;   // its position policy
};

class ConfigurationFailure : public BuildConfigurationTest,
                             public ::testing::WithParamInterface<Failure> {};

TEST_P(ConfigurationFailure, StopsTheSequenceAndKeepsWhatWasAppliedBefore) {
    const Failure& f = GetParam();
    const QString defaultTitle = Application().Title();
    Entries entries = With(DefaultEntries(), 4, "0");  // the buttons change first of all
    entries = With(entries, 6, "1");
    entries = With(entries, 7, "4");
    // The failing text goes in last, so it also replaces the valid 6 or 7 set just above.
    entries = With(entries, f.entry, f.text);
    const TForm1& form = StartWith(entries);

    ASSERT_EQ(Errors().size(), 1u);
    // The title is set only after the numeric entries, so an error in one of them is still shown
    // under the default title.
    EXPECT_EQ(Errors()[0].caption, defaultTitle);
    EXPECT_EQ(Errors()[0].text,
              QString::fromStdString("'" + f.text + "' is not a valid integer value."));
    EXPECT_EQ(form.BorderIcons(), biSystemMenu | biMinimize);
    EXPECT_EQ(form.BorderStyle(), f.border);
    EXPECT_EQ(form.Position(), f.position);
    EXPECT_EQ(QSize(form.ClientWidth(), form.ClientHeight()), f.client);
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(Application().Title(), defaultTitle);
    // The movie comes after all the settings, so a failed entry must leave no temporary file and
    // no call to the player.
    EXPECT_TRUE(MovieFileName.empty());
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_TRUE(Player().events.empty());
}

const QSize kDesignClient{kDesignClientWidth, kDesignClientHeight};

// The rows follow the order of the sequence: border, position, width, height. With entry 6 bad the
// border keeps its design value; with 7 bad the border is already bsSingle but the position is
// unchanged; with 1 bad both are applied. A trailing blank, as in "540 ", is enough to make a
// number invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigurationFailure,
    ::testing::Values(Failure{6, "three", kDesignClient, bsSizeable, poDefault},
                      Failure{7, "1.5", kDesignClient, bsSingle, poDefault},
                      Failure{1, "abc", kDesignClient, bsSingle, poScreenCenter},
                      Failure{1, "540 ", kDesignClient, bsSingle, poScreenCenter},
                      Failure{2, "", {540, kDesignClientHeight}, bsSingle, poScreenCenter}));

TEST_F(BuildConfigurationTest, MissingHeightEntryFailsLikeAnEmptyOne) {
    Entries entries = DefaultEntries();
    entries.erase(2);
    const TForm1& form = StartWith(entries);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].text, "'' is not a valid integer value.");
    EXPECT_EQ(form.ClientWidth(), 540);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(BuildConfigurationTest, ErrorAfterTheTitleIsCaptionedWithTheTitle) {
    // Without a movie every setting is applied first, so the error appears under the stamped title
    // instead of the default one.
    StartWith(DefaultEntries(), /*withMovie=*/false);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].caption, "Test Player");
    EXPECT_EQ(Errors()[0].text, "Resource SWFMOVIE not found.");
}

TEST_F(BuildConfigurationTest, HexadecimalWidthIsAccepted) {
    // A leading $ marks hexadecimal: $21C is 2 * 256 + 1 * 16 + 12 = 540.
    const TForm1& form = StartWith(With(DefaultEntries(), 1, "$21C"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form.ClientWidth(), 540);
}

struct Switch {
    // These entries are compared as text, not read as numbers, so "01" and "$1" are off, and a
    // text such as "true" is off without raising an error.
    std::string text;
    bool on;
};

class OnOffEntries : public BuildConfigurationTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(OnOffEntries, AreOnOnlyForExactlyOne) {
    const Switch& s = GetParam();
    // The same text goes into both button entries and the full-screen entry, so each row checks
    // all three together.
    Entries entries = With(DefaultEntries(), 4, s.text);
    entries = With(entries, 5, s.text);
    entries = With(entries, 8, s.text);
    const TForm1& form = StartWith(entries);
    EXPECT_EQ(form.BorderIcons(), s.on ? biSystemMenu | biMinimize | biMaximize : biSystemMenu);
    EXPECT_EQ(FullScreenActive, s.on);
    EXPECT_EQ(form.WindowState(), s.on ? wsMaximized : wsNormal);
}

INSTANTIATE_TEST_SUITE_P(Table, OnOffEntries,
                         ::testing::Values(Switch{"1", true}, Switch{"01", false},
                                           Switch{" 1", false}, Switch{"1 ", false},
                                           Switch{"true", false}, Switch{"", false},
                                           Switch{"$1", false}));

TEST_F(BuildConfigurationTest, MissingOnOffEntriesAreOff) {
    // A missing on/off entry counts as off and the start-up goes on, unlike a missing height,
    // which stops it.
    Entries entries = DefaultEntries();
    entries.erase(4);
    entries.erase(5);
    entries.erase(8);
    const TForm1& form = StartWith(entries);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form.BorderIcons(), biSystemMenu);
    EXPECT_FALSE(FullScreenActive);
}

// Codes are reduced to their low 8 bits before the lookup: 259 - 256 = 3 gives bsSizeable, -254 +
// 256 = 2 gives bsDialog and $104 = 260 gives 4, bsToolWindow. A code outside 0 to 5 after that,
// such as 6 or -1 (255), falls back to bsSizeable.
struct BorderCode {
    std::string text;
    TBorderStyle style;
};

class BorderCodes : public BuildConfigurationTest,
                    public ::testing::WithParamInterface<BorderCode> {};

TEST_P(BorderCodes, GiveTheirBorderStyle) {
    const TForm1& form = StartWith(With(DefaultEntries(), 6, GetParam().text));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form.BorderStyle(), GetParam().style);
}

// Codes 2 and 3 are the other way round from the order of the border styles; only the low 8 bits
// of the integer count.
INSTANTIATE_TEST_SUITE_P(
    Table, BorderCodes,
    ::testing::Values(BorderCode{"0", bsNone}, BorderCode{"1", bsSingle}, BorderCode{"2", bsDialog},
                      BorderCode{"3", bsSizeable}, BorderCode{"4", bsToolWindow},
                      BorderCode{"5", bsSizeToolWin}, BorderCode{"6", bsSizeable},
                      BorderCode{"9", bsSizeable}, BorderCode{"255", bsSizeable},
                      BorderCode{"256", bsNone}, BorderCode{"259", bsSizeable},
                      BorderCode{"-254", bsDialog}, BorderCode{"$104", bsToolWindow},
                      BorderCode{"-1", bsSizeable}));

struct PositionCode {
    std::string text;
    TPosition position;
};

class PositionCodes : public BuildConfigurationTest,
                      public ::testing::WithParamInterface<PositionCode> {};

TEST_P(PositionCodes, GiveTheirPositionPolicy) {
    const TForm1& form = StartWith(With(DefaultEntries(), 7, GetParam().text));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form.Position(), GetParam().position);
}

// Position codes keep the order of the policies and are also cut to 8 bits: -252 + 256 = 4 is
// poScreenCenter and 261 - 256 = 5 is poDesktopCenter. Codes from 8 up fall back to poDefault,
// whereas -255 gets there as code 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PositionCodes,
    ::testing::Values(PositionCode{"0", poDesigned}, PositionCode{"1", poDefault},
                      PositionCode{"2", poDefaultPosOnly}, PositionCode{"3", poDefaultSizeOnly},
                      PositionCode{"4", poScreenCenter}, PositionCode{"5", poDesktopCenter},
                      PositionCode{"6", poMainFormCenter}, PositionCode{"7", poOwnerFormCenter},
                      PositionCode{"8", poDefault}, PositionCode{"255", poDefault},
                      PositionCode{"-255", poDefault}, PositionCode{"-252", poScreenCenter},
                      PositionCode{"261", poDesktopCenter}));

struct TitleCase {
    const char* path;
    const char* title;
};

// DefaultTitle works from the path alone, so these cases need neither a stamped copy nor a form.
class DefaultTitles : public ::testing::TestWithParam<TitleCase> {};

// Only the part after the last slash counts, so the full stop in the folder "aBC.d" does not end
// the title. The first letter keeps its case and the rest become lower case:
// "MyPlayer.Stamped.bin" gives "Myplayer" and "swfshell" stays as it is. A name that begins with a
// full stop gives an empty title.
TEST_P(DefaultTitles, AreTheFileNameUpToItsFirstFullStop) {
    EXPECT_EQ(TApplication::DefaultTitle(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultTitles,
                         ::testing::Values(TitleCase{"/usr/bin/swfshell", "swfshell"},
                                           TitleCase{"/opt/MyPlayer.Stamped.bin", "Myplayer"},
                                           TitleCase{"/opt/MOVIE PLAYER", "Movie player"},
                                           TitleCase{"/opt/x/aBC.d/Tour.2024.run", "Tour"},
                                           TitleCase{"relative/Demo", "Demo"},
                                           TitleCase{"/opt/.hidden", ""}));

}  // namespace
