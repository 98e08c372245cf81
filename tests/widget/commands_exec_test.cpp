// "exec" starts the program its args name; nothing it does is reported.
#include <gtest/gtest.h>

#include "commands_scripted_player.h"
#include "program_start_support.h"

namespace {

// Sends "exec" through the scripted sink and checks the result from outside: a started helper
// leaves a record to compare, while a failed start must leave neither an error box nor a child
// process.
class ExecCommandTest : public CommandsFixture {
protected:
    RecordFolder records;
};

TEST_F(ExecCommandTest, StartsTheNamedProgramWithItsArguments) {
    script->Send("exec", QString::fromStdString(HelperName()) + " 'first arg' \"second\" third");
    const auto record = records.Wait();
    ASSERT_TRUE(record) << "the program did not start";
    EXPECT_EQ(record->exe, HelperPath());
    EXPECT_EQ(record->args, (std::vector<std::string>{"first arg", "second", "third"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExecCommandTest, NothingToStartShowsNothing) {
    for (const char* args : {"", "swfshell-no-such-program", "/nonexistent/program x"})
        script->Send("exec", args);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
    // A later command still reaches the player, so the failed starts did not stop commands from
    // being handled.
    script->Send("allowscale", "true");
    EXPECT_EQ(script->scaleModes, std::vector<int32_t>{0});
}

}  // namespace
