/*
 * Drives the shell's main window against a fake movie player and checks the calls the fake
 * records, the error texts and the files on disk. The fixture redirects error boxes into a list
 * and the temporary folder to one of its own; a test then supplies program resources if it needs
 * them, creates the form, and runs DoCreate when the start-up sequence matters. Resizing and
 * closing are tested on the form directly, often without DoCreate. The remaining tests cover error
 * box punctuation, the default title and ending the event loop, the last in a child process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Application.h"
#include "FakeMoviePlayer.h"
#include "LastChance.h"
#include "MovieExtraction.h"
#include "ProgramResources.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;

class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The reporter captures this fixture, so TearDown has to replace it before the fixture
        // goes away.
        Application().SetErrorReporter([this](const QString& caption, const QString& text) {
            errors << caption + QStringLiteral(": ") + text;
        });
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("shell-window-" + std::to_string(getpid()));
        fs::create_directories(folder);
        setenv("TMP", folder.c_str(), 1);
        setenv("TEMP", folder.c_str(), 1);
        MovieFileName.clear();
    }
    void TearDown() override {
        // The global pointer is cleared before the form is destroyed, so it never points at a dead
        // window. The folder goes only after the form.
        Form1 = nullptr;
        form.reset();
        fs::remove_all(folder);
        UseProgramResources({});
        Application().SetErrorReporter({});
        unsetenv("TMP");
        unsetenv("TEMP");
    }
    // Building the form needs no resources; those are read by DoCreate, so a test that calls it
    // must carry them first.
    void CreateForm() {
        form = std::make_unique<TForm1>(FakeMoviePlayerFactory(log));
        Form1 = form.get();
    }
    // The default window settings, and the movie unless told otherwise.
    static void CarryResources(bool withMovie) {
        bundle::ResourceBundle resources;
        // Entry numbers start at 1 and the array at 0: entry 1 is "540" and entry 8 is "0".
        const char16_t* settings[] = {u"540", u"390", u"swfshell", u"1", u"1", u"3", u"1", u"0"};
        for (int entry = 1; entry <= 8; ++entry) resources.setStringEntry(entry, settings[entry - 1]);
        // Just an uncompressed SWF signature, version 6 and a length field of 8, which counts
        // these eight bytes. No frames are needed because the player is a fake.
        if (withMovie) resources.setItem({"MOVIE", "SWFMOVIE"}, {'F', 'W', 'S', 6, 8, 0, 0, 0});
        UseProgramResources(resources);
    }
    static void CarryMovie() { CarryResources(true); }

    std::shared_ptr<FakeMoviePlayerLog> log = std::make_shared<FakeMoviePlayerLog>();
    std::unique_ptr<TForm1> form;
    QStringList errors;
    fs::path folder;
};

TEST_F(ShellWindow, StartUpExtractsTheMovieAndPlaysIt) {
    CarryMovie();
    CreateForm();
    form->DoCreate();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(fs::exists(MovieFileName));
    // indexOf gives -1 if the call is absent, which the assertion below stops on. Play has to be
    // the very next call, and value() returns an empty string past the end, so a missing Play
    // fails the comparison without an out-of-range access.
    const int setMovie = log->calls.indexOf(QStringLiteral("SetMovie(%1)").arg(QString::fromStdString(MovieFileName)));
    ASSERT_GE(setMovie, 0) << log->calls.join(' ').toStdString();
    EXPECT_EQ(log->calls.value(setMovie + 1), QStringLiteral("Play"));
}

TEST_F(ShellWindow, AMissingMovieStopsStartUpWithTheResourceError) {
    // The settings are present, so the movie is the only thing that can be missing.
    CarryResources(false);
    CreateForm();
    form->DoCreate();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], Application().Title() + QStringLiteral(": Resource SWFMOVIE not found."));
    EXPECT_FALSE(log->calls.join(' ').contains(QStringLiteral("SetMovie")));
}

TEST_F(ShellWindow, FirstUseSizesThePlayerToTheSavedExtent) {
    CreateForm();
    EXPECT_FALSE(form->MoviePlayerEx1->ComponentCreated());
    // The extent has to be set before the component exists, because it is taken over on first use.
    // Its unit is 0.01 mm, 2540 to the inch, so 2540 becomes 96 pixels.
    log->extent = QSize(2540, 5080);  // 96 by 192 pixels at 96 dpi
    form->MoviePlayerEx1->setGeometry(0, 0, 0, 0);
    form->MoviePlayerEx1->SetWidth(300);  // from 0: made without asking the component
    EXPECT_FALSE(form->MoviePlayerEx1->ComponentCreated());
    // The result is ignored; the call is only there to make the component come into being.
    form->MoviePlayerEx1->Menu();  // first use
    EXPECT_EQ(log->calls.value(0), QStringLiteral("LoadSavedState(186)"));
    EXPECT_EQ(form->MoviePlayerEx1->size(), QSize(96, 192));
}

TEST_F(ShellWindow, ThePlayerFollowsTheClientArea) {
    CreateForm();
    form->SetClientWidth(540);
    form->SetClientHeight(390);
    EXPECT_EQ(form->MoviePlayerEx1->geometry(), QRect(0, 0, 540, 390));
    // Pixels are converted at 96 dpi and rounded to nearest: 540 * 2540 / 96 = 14287.5 gives
    // 14288, and 390 * 2540 / 96 = 10318.75 gives 10319.
    EXPECT_TRUE(log->calls.contains(QStringLiteral("SetExtent(14288,10319)"))) << log->calls.join(' ').toStdString();
    EXPECT_EQ(log->calls.last(), QStringLiteral("Activate(540,390)"));

    form->SetClientWidth(0);
    form->SetClientHeight(0);
    EXPECT_EQ(form->MoviePlayerEx1->size(), QSize(0, 0));

    // From a size of 0 the change is made without asking the component.
    log->calls.clear();
    form->SetClientWidth(100);
    EXPECT_EQ(form->MoviePlayerEx1->width(), 100);
    EXPECT_FALSE(log->calls.join(' ').contains(QStringLiteral("SetExtent")));
}

TEST_F(ShellWindow, ARefusedExtentKeepsThePlayersSize) {
    CreateForm();
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    // Refusing starts only once the player is 300 by 200, so that is the size it must keep when
    // 400 is turned down. A refusal is silent, unlike a failed activation.
    log->refuseExtent = true;
    form->SetClientWidth(400);
    EXPECT_EQ(form->MoviePlayerEx1->size(), QSize(300, 200));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ShellWindow, AFailedActivationIsReportedAndTheResizeCarriesOn) {
    CreateForm();
    log->failActivation = true;
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    // Width and height are set separately and each change tries to activate the player, hence two
    // errors.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral(": OLE control activation failed.")));
    EXPECT_EQ(form->ClientHeight(), 200);
}

TEST_F(ShellWindow, ClosingDeletesTheMovieFile) {
    CarryMovie();
    CreateForm();
    form->DoCreate();
    ASSERT_TRUE(fs::exists(MovieFileName));
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so the file can be checked straight away.
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(fs::exists(MovieFileName));
}

TEST_F(ShellWindow, ClosingAfterAFailedStartDeletesNothing) {
    const fs::path bystander = folder / "bystander";
    std::ofstream(bystander) << "x";
    // DoCreate is not run, so MovieFileName is still the empty text from SetUp and closing has no
    // movie file to remove.
    CreateForm();
    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(fs::exists(bystander));
}

TEST_F(ShellWindow, AComponentThatCannotBeCreatedFailsConstruction) {
    EXPECT_THROW(TForm1([] { return std::unique_ptr<IMoviePlayer>(); }), EOleError);
    try {
        throw EOleError("Class not registered");
    } catch (const std::exception& e) {
        // The exception is caught as std::exception, yet the text must name EOleError. What stands
        // between "at" and the full stop is left unchecked.
        const QString text = LastChanceText(e, QStringLiteral("swfshell"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("Exception EOleError in module swfshell at "))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(".\nClass not registered.\n"))) << text.toStdString();
    }
}

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAboveIt) {
    // The last character is compared with the full stop, code 0x2E. The slash (0x2F) and the digit
    // 7 (0x37) sort above it and get one added; the dash (0x2D), the blank and the closing bracket
    // sort below and do not.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"quoted \"", "quoted \""},
        {"trailing blank ", "trailing blank "},
        {"digit 7", "digit 7."},
        {"slash /", "slash /."},
        {"dash -", "dash -"},
        {"umlaut ü", "umlaut ü."},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
}

TEST(ApplicationTitle, IsTheProgramNameUpToItsFirstFullStopInLowerCaseAfterTheFirstLetter) {
    // The folder is dropped first and the rest is cut at its first full stop, so "My.Player.bin"
    // gives "My" and ".hidden" gives nothing.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/usr/bin/swfshell", "swfshell"},
        {"/opt/My.Player.bin", "My"},
        {"/opt/MOVIE-Player", "Movie-player"},
        {".hidden", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(TApplication::DefaultTitle(path), title) << path.toStdString();
}

}  // namespace

namespace {

// Ending the run from the movie must not go through the close step (which deletes the movie file),
// also once the window is shown. Run in a child process: terminating cannot be undone.
TEST(TerminateDeathTest, EndsTheLoopWithoutClosingTheWindow) {
    // This style starts the test program afresh for the child instead of carrying on from a plain
    // fork of the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Terminate is called before exec, so the request has to hold until the loop starts. The child
    // exits with 7 only if the loop returned 0 and OnClose never ran. _Exit skips destructors, so
    // tearing down the form cannot affect the result.
    EXPECT_EXIT(
        {
            TForm form(10, 10, 200, 200, QStringLiteral("t"));
            bool closed = false;
            form.OnClose = [&](TObject*, TCloseAction&) { closed = true; };
            form.show();
            Application().Terminate();
            const int code = QCoreApplication::exec();
            std::_Exit(code == 0 && !closed ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
