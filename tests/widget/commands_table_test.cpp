// The command table: exact, case-sensitive keywords; ending the run; the player's context menu
// and scale mode; a refused value ending only its own command.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commands_scripted_player.h"

namespace {

// Drives the command sink from tables of command and argument pairs in three parameterized suites.
// The end-of-run cases each build a window in a child process and turn the result into an exit
// code. The other two suites use the fixture and compare the menu and scale mode values the
// scripted player recorded. Refusals are checked through the error list, then with a second
// command that must still work.
struct Command {
    QString command;
    QString args;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; the quotes make
// stray spaces visible, as in "quit ".
void PrintTo(const Command& c, std::ostream* os) {
    *os << '"' << c.command.toStdString() << "\" \"" << c.args.toStdString() << '"';
}

// Ending the run cannot be undone inside one process, so each case runs in a child process of its
// own and reports through its exit code.
enum RunOutcome { kRunning = 10, kTerminated = 11, kAlreadyTerminated = 12, kWindowClosed = 13 };

// Runs in the death test's child and leaves through _Exit, which skips destructors and static
// teardown, so nothing after the check can change the reported code.
[[noreturn]] void SendAndReportOutcome(const Command& c) {
    auto script = std::make_shared<PlayerScript>();
    TForm1 form([script] { return std::make_unique<ScriptedPlayer>(script); });
    Form1 = &form;
    form.show();
    form.MoviePlayerEx1->CreateWnd();
    // Checked before sending, so a run that was already ending cannot pass as one the command
    // ended.
    if (Application().Terminated()) std::_Exit(kAlreadyTerminated);
    script->Send(c.command, c.args);
    // Visibility is tested before the terminated flag, so a command that hides the window fails
    // its case even if it also ends the run: the table expects only kTerminated or kRunning.
    if (!form.isVisible()) std::_Exit(kWindowClosed);
    std::_Exit(Application().Terminated() ? kTerminated : kRunning);
}

struct EndCase {
    Command command;
    RunOutcome outcome;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    PrintTo(c.command, os);
}

class EndCommandTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndCommandTest, EndsTheRunOnlyForItsExactKeywords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SendAndReportOutcome(GetParam().command),
                ::testing::ExitedWithCode(GetParam().outcome), "");
}

// Arguments play no part here: "quit" with "false" still ends the run. A change of case, a space
// on either side or a trailing dot makes a different word, which leaves the run going.
INSTANTIATE_TEST_SUITE_P(
    Spellings, EndCommandTest,
    ::testing::Values(EndCase{{"quit", ""}, kTerminated}, EndCase{{"quit", "false"}, kTerminated},
                      EndCase{{"Application.Close", ""}, kTerminated},
                      EndCase{{"Application.Close", "anything at all"}, kTerminated},
                      EndCase{{"Quit", ""}, kRunning}, EndCase{{"QUIT", ""}, kRunning},
                      EndCase{{"quit ", ""}, kRunning}, EndCase{{" quit", ""}, kRunning},
                      EndCase{{"application.close", ""}, kRunning},
                      EndCase{{"Application.Close.", ""}, kRunning}));

// The expected lists are whole histories, so an empty one means the property must not be set at
// all, and setting the right value twice also fails.
struct PropertyCase {
    Command command;
    std::vector<bool> menuValues;
    std::vector<int32_t> scaleModes;
};

void PrintTo(const PropertyCase& c, std::ostream* os) {
    PrintTo(c.command, os);
}

class PropertyCommandTest : public CommandsFixture,
                            public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyCommandTest, SetsWhatTheTableSays) {
    script->Send(GetParam().command.command, GetParam().command.args);
    EXPECT_EQ(script->menuValues, GetParam().menuValues);
    EXPECT_EQ(script->scaleModes, GetParam().scaleModes);
    EXPECT_TRUE(errors.empty());
}

// Only the exact argument "true" counts: "showmenu" with "True" records false, and "allowscale"
// with "True" records 3 where "true" records 0. A misspelled command records nothing in either
// list.
INSTANTIATE_TEST_SUITE_P(Commands, PropertyCommandTest,
                         ::testing::Values(PropertyCase{{"showmenu", "true"}, {true}, {}},
                                           PropertyCase{{"showmenu", "false"}, {false}, {}},
                                           PropertyCase{{"showmenu", "0"}, {false}, {}},
                                           PropertyCase{{"showmenu", ""}, {false}, {}},
                                           PropertyCase{{"showmenu", "TRUE"}, {false}, {}},
                                           PropertyCase{{"showmenu", "True"}, {false}, {}},
                                           PropertyCase{{"showmenu", "true "}, {false}, {}},
                                           PropertyCase{{"allowscale", "true"}, {}, {0}},
                                           PropertyCase{{"allowscale", ""}, {}, {3}},
                                           PropertyCase{{"allowscale", "false"}, {}, {3}},
                                           PropertyCase{{"allowscale", "True"}, {}, {3}},
                                           PropertyCase{{"ShowMenu", "true"}, {}, {}},
                                           PropertyCase{{"showmenu ", "true"}, {}, {}},
                                           PropertyCase{{"allowScale", "true"}, {}, {}},
                                           PropertyCase{{"", "true"}, {}, {}},
                                           PropertyCase{{"menu", "true"}, {}, {}}));

struct RefusalCase {
    // Selects the PlayerScript flag to raise, so one test body can make either setter throw.
    bool PlayerScript::*refusal;
    Command refused;
    Command next;
    QString errorText;
    // Recorded over both commands; a refusing setter throws before it stores its value, so only
    // the second command leaves one.
    std::vector<bool> menuValues;
    std::vector<int32_t> scaleModes;
};

class RefusedValueTest : public CommandsFixture,
                         public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedValueTest, ShowsOneErrorBoxAndLaterCommandsStillWork) {
    const RefusalCase& c = GetParam();
    (*script).*c.refusal = true;
    script->Send(c.refused.command, c.refused.args);
    ASSERT_EQ(errors, std::vector<QString>{c.errorText});
    script->Send(c.next.command, c.next.args);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(script->menuValues, c.menuValues);
    EXPECT_EQ(script->scaleModes, c.scaleModes);
}

// The player throws "Menu refused" without a full stop, but the box text has one, added between
// the throw and the error reporter.
INSTANTIATE_TEST_SUITE_P(Properties, RefusedValueTest,
                         ::testing::Values(RefusalCase{&PlayerScript::refuseMenu,
                                                       {"showmenu", "true"},
                                                       {"allowscale", "true"},
                                                       "Menu refused.",
                                                       {},
                                                       {0}},
                                           RefusalCase{&PlayerScript::refuseScaleMode,
                                                       {"allowscale", ""},
                                                       {"showmenu", "true"},
                                                       "ScaleMode refused.",
                                                       {true},
                                                       {}}));

}  // namespace
