// Command lines become words with POSIX quoting and nothing expanded.
#include <gtest/gtest.h>

#include "ProgramStart.h"

namespace {

using Words = std::vector<std::string>;

// An empty list and no list differ: the first is a line without words, the second a line that is
// refused because a quote stays open.
struct SplitCase {
    std::string line;
    std::optional<Words> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.line);
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

// Compares the optionals themselves, so a refused line matches nullopt and not an empty list.
TEST_P(SplitCommandLineTest, GivesTheWords) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words) << GetParam().line;
}

// Neighbouring pieces join into one word, as a"b"'c'd gives abcd. Within double quotes a backslash
// escapes a quote, a backslash, $ or a backtick, and stays before other letters, as in \a. A
// backslash before a newline vanishes with it. In the last case the final quote is escaped, so the
// string stays open.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", Words{}}, SplitCase{" \t\n ", Words{}}, SplitCase{"prog", Words{"prog"}},
        SplitCase{"  prog\ta  \n b ", Words{"prog", "a", "b"}},
        SplitCase{"prog \"two words\" 'three  spaced words'",
                  Words{"prog", "two words", "three  spaced words"}},
        SplitCase{"prog a\"b\"'c'd", Words{"prog", "abcd"}},
        SplitCase{"prog '' \"\"", Words{"prog", "", ""}},
        SplitCase{"prog plain\\ space \\'q\\' \\\\", Words{"prog", "plain space", "'q'", "\\"}},
        SplitCase{"prog 'in single \\ \" $x'", Words{"prog", "in single \\ \" $x"}},
        SplitCase{"prog \"esc \\\" \\\\ \\$x \\` kept \\a\"",
                  Words{"prog", "esc \" \\ $x ` kept \\a"}},
        SplitCase{"prog a\\\nb \"c\\\nd\"", Words{"prog", "ab", "cd"}},
        SplitCase{"prog trailing\\", Words{"prog", "trailing\\"}},
        SplitCase{
            "prog $HOME ~ * $(id) `id` ; | > < & {a,b}",
            Words{"prog", "$HOME", "~", "*", "$(id)", "`id`", ";", "|", ">", "<", "&", "{a,b}"}},
        SplitCase{"prog 'unclosed", std::nullopt}, SplitCase{"prog \"unclosed", std::nullopt},
        SplitCase{"prog \"ends in escape\\\"", std::nullopt}));

}  // namespace
