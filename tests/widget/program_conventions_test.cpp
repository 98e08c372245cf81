// What every program with options shares, run as a user runs it: --help on standard output with
// exit 0, --version as "NAME X.Y.Z", and a usage error as one line on standard error, exit 2.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "program_run.h"

namespace {

TEST(ProgramConventions, HelpVersionAndUsageErrors) {
    struct Program {
        const char* name;
        const char* path;
    };
    struct Case {
        const char* args;
        int exitCode;
        const char* out;  // regular expression over standard output
        const char* err;  // over standard error
    };
    const Program programs[] = {{"swfstamp", SWFSTAMP_PATH}, {"swfpng", SWFPNG_PATH}};
    const Case cases[] = {
        {"--help", 0, "NAME [\\s\\S]*\nusage: NAME [\\s\\S]*--version[\\s\\S]*", ""},
        {"--version", 0, "NAME [0-9]+\\.[0-9]+\\.[0-9]+\n", ""},
        {"--bogus x", 2, "", "NAME: unknown option --bogus \\(see NAME --help\\)\n"},
        {"", 2, "", "NAME: no [A-Za-z]+ [^\n]*\n"},
    };
    for (const Program& p : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + " " + c.args);
            const auto run = programrun::Run(p.path, c.args);
            const auto pattern = [&](std::string text) {
                for (size_t at; (at = text.find("NAME")) != std::string::npos;)
                    text.replace(at, 4, p.name);
                return std::regex(text);
            };
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_TRUE(std::regex_match(run.out, pattern(c.out))) << run.out;
            EXPECT_TRUE(std::regex_match(run.err, pattern(c.err))) << run.err;
        }
    }
}

}  // namespace
