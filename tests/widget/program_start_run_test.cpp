// Started programs get the right arguments, are found where they should be, run on their own and
// leave nothing behind; text that a shell would act on reaches them as plain text.
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramStart.h"
#include "program_start_support.h"

namespace {

namespace fs = std::filesystem;

// Runs a command line and returns what the helper it names recorded.
std::optional<StartRecord> StartAndRecord(const QString& commandLine, const RecordFolder& folder) {
    // The folder must be built before this call, because its constructor sets the environment
    // variable that the started helper inherits. The record file is the evidence that the helper
    // ran.
    StartProgram(commandLine);
    return folder.Wait();
}

struct ArgumentCase {
    QString arguments;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share the namespace of
// ArgumentCase; a failing case then prints its command line rather than raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.arguments.toStdString());
}

class StartProgramArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(StartProgramArgumentsTest, ReachTheProgramAsWords) {
    const RecordFolder folder;
    const auto record = StartAndRecord(
        QString::fromStdString(HelperName()) + QLatin1Char(' ') + GetParam().arguments, folder);
    ASSERT_TRUE(record) << "the helper did not run";
    EXPECT_EQ(record->args, GetParam().expected);
}

// In the second case the line ends at its NUL, so "two" and "three" do not arrive. In the last,
// half a surrogate pair has no UTF-8 form and is expected as a question mark.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartProgramArgumentsTest,
    ::testing::Values(
        ArgumentCase{QStringLiteral("\"two words\" 'single $HOME' plain\\ space \"q\\\"uote\" ''"),
                     {"two words", "single $HOME", "plain space", "q\"uote", ""}},
        ArgumentCase{QStringLiteral("one") + QChar(u'\0') + QStringLiteral(" two three"), {"one"}},
        ArgumentCase{QStringLiteral("gr\u00fc\u00df \u20ac \U0001F600"),
                     {"gr\u00fc\u00df", "\u20ac", "\U0001F600"}},
        ArgumentCase{QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("surrogate"),
                     {"lone?surrogate"}}));

TEST(StartProgramTest, ShellMetacharactersStartNothingElse) {
    const RecordFolder folder;
    const fs::path before = fs::current_path();
    // If a shell did act on the line, touch would create its files relative to the working
    // directory, which is where the loop at the end looks for them.
    fs::current_path(folder.Path());
    StartProgram(QString::fromStdString(HelperName()) +
                 QStringLiteral(" ; touch made1 | touch made2 $(touch made3) > made4"));
    const auto record = folder.Wait();
    // Put back before the first assertion that can leave the test, since the temporary folder is
    // deleted at the end and later tests must not run inside it.
    fs::current_path(before);
    ASSERT_TRUE(record);
    // Parentheses do not group words, so the text of the command substitution splits at its space
    // into "$(touch" and "made3)".
    EXPECT_EQ(record->args, (std::vector<std::string>{";", "touch", "made1", "|", "touch", "made2",
                                                      "$(touch", "made3)", ">", "made4"}));
    for (const char* name : {"made1", "made2", "made3", "made4"})
        EXPECT_FALSE(fs::exists(folder.Path() / name)) << name;
}

// A folder put in front of PATH holding copies of the helper.
class SearchOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first search case expects the helper beside the test program to win over the copy on
        // PATH, which means something only if it really is there.
        ASSERT_EQ(fs::path(HelperPath()).parent_path(),
                  fs::canonical("/proc/self/exe").parent_path())
            << "the helper must sit beside the test program";
        pathDir_ = records_.Path() / "path";
        fs::create_directory(pathDir_);
        // The second name exists in this folder alone, so nothing but a PATH lookup can find it.
        for (const std::string& name : {HelperName(), std::string("swfshell_path_only_helper")}) {
            fs::copy_file(HelperPath(), pathDir_ / name);
            fs::permissions(pathDir_ / name, fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // means PATH was unset, which TearDown restores as unset rather than as empty.
        oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        ::setenv("PATH", (pathDir_.string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    void TearDown() override {
        if (oldPath_)
            ::setenv("PATH", oldPath_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

    RecordFolder records_;
    fs::path pathDir_;
    std::optional<std::string> oldPath_;
};

TEST_F(SearchOrderTest, FindsEachNameWhereItShould) {
    const struct {
        std::string commandLine;
        std::string expectedExe;
    } cases[] = {
        {HelperName(), HelperPath()},
        {"swfshell_path_only_helper", fs::canonical(pathDir_ / "swfshell_path_only_helper")},
        {(pathDir_ / HelperName()).string(), fs::canonical(pathDir_ / HelperName())},
    };
    for (const auto& c : cases) {
        // A record left by the previous case would satisfy the wait at once and be taken for this
        // one's.
        fs::remove(records_.Path() / "record");
        const auto record = StartAndRecord(QString::fromStdString(c.commandLine), records_);
        ASSERT_TRUE(record) << c.commandLine;
        EXPECT_EQ(record->exe, c.expectedExe) << c.commandLine;
    }
}

TEST(StartProgramTest, RunsOnItsOwnAndLeavesNoZombie) {
    const RecordFolder folder;
    const auto record = StartAndRecord(QString::fromStdString(HelperName()), folder);
    ASSERT_TRUE(record);
    // A process whose session id equals its own id leads that session, so it is detached from the
    // session of the tests.
    EXPECT_EQ(record->sid, record->pid) << "not in a session of its own";
    EXPECT_EQ(record->input, "/dev/null");
    ASSERT_TRUE(WaitUntilEnded(record->pid));
    // No status means the process is already gone. A zombie may still be waiting for another
    // parent to collect it, but that parent must not be this process.
    if (const auto status = StatusOf(record->pid)) {
        EXPECT_NE(status->parent, ::getpid());
    }
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

TEST(StartProgramTest, WhatCannotStartDoesNothingAndRaisesNothing) {
    const RecordFolder folder;
    const QString lines[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("swfshell-no-such-program --flag"),
        QStringLiteral("/nonexistent/folder/program"),
        QStringLiteral("'unclosed quote"),
        QChar(u'\0') + QString::fromStdString(HelperName()),
    };
    for (const QString& line : lines) {
        EXPECT_NO_THROW(StartProgram(line)) << line.toStdString();
    }
    // An attempt that failed after forking would show up here as an uncollected child.
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
    // Of these lines the last alone names the helper, and its leading NUL must leave nothing to
    // start.
    EXPECT_FALSE(fs::exists(folder.Path() / "record"));
}

}  // namespace
