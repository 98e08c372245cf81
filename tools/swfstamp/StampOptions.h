#pragma once
// The command line of swfstamp.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stamp {

struct StampOptions {
    bool list = false;              // --list FILE
    std::string listFile;
    std::optional<std::string> movie;  // --movie FILE
    bool noMovie = false;           // --no-movie
    std::map<int, std::string> strings;  // entries 1..8 and --string N=TEXT, verbatim (UTF-8)
    std::string output;             // -o OUTPUT
    std::string shell;              // SHELL
};

// Parses argv (without the program name). Throws std::invalid_argument with a one-line reason.
StampOptions parseOptions(const std::vector<std::string>& args);

std::string usage();

}  // namespace stamp
