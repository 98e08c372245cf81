// The haxe test programs of tests/avm2, compiled, loaded and run: each one's trace output must
// equal its expected.txt, written from what the program should print.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "avm2/MovieScripts.h"
#include "avm2_abc_support.h"

namespace {

std::string expectedOutput(const std::string& program) {
    std::ifstream in(avm2test::haxeProgramsDir() / program / "expected.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Avm2Program : public testing::TestWithParam<const char*> {};

TEST_P(Avm2Program, TracesWhatItsExpectedTextSays) {
    // An empty or missing text would pass a program that throws before its first trace.
    const std::string expected = expectedOutput(GetParam());
    ASSERT_FALSE(expected.empty()) << "no expected.txt for " << GetParam();
    auto bytes = avm2test::compileHaxeProgram(GetParam());
    ASSERT_FALSE(bytes.empty());
    swf::avm2::MovieScripts scripts(swf::Movie::read(swf::MovieFile::parse(std::move(bytes))));
    std::string traced, warnings;
    scripts.machine().traceSink = [&](const std::string& line) { traced += line + "\n"; };
    scripts.machine().warningSink = [&](const std::string& line) { warnings += line + "\n"; };
    scripts.enterFrame(0);
    EXPECT_EQ(traced, expected) << warnings;
}

INSTANTIATE_TEST_SUITE_P(Avm2Haxe, Avm2Program,
                         testing::Values("basics", "classes", "regexp", "json", "bytearray",
                                         "collections", "vector", "xml", "xmlns", "reflection",
                                         "calls", "amf3", "amf0", "amfalias"));

}  // namespace
