// What the option tables of the command-line tools share: splitting a line into arguments, and
// checking that each rejected line is refused with a one-line message naming its problem.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tooltest {

// The tables never need quoting, so splitting at white space is enough.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct UsageError {
    const char* line;
    const char* reason;  // part of the message
};

// A usage error is printed as one line before the exit status 2, so a message with a line break
// would break the tools' contract as much as a wrong reason.
template <class Parse, size_t N>
void expectUsageErrors(Parse parse, const UsageError (&cases)[N]) {
    for (const UsageError& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parse(words(c.line));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

}  // namespace tooltest
