#pragma once
// The command line of swfstamp.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stamp {

enum class Mode {
    Stamp,         // -o OUTPUT SHELL
    List,          // --list FILE
    DesktopEntry,  // --desktop-entry DIR COPY, for a copy stamped before
    Help,
    Version,
};

struct StampOptions {
    Mode mode = Mode::Stamp;
    std::string listFile;                // --list FILE
    std::optional<std::string> movie;    // --movie FILE
    bool noMovie = false;                // --no-movie
    std::optional<std::string> icon;     // --icon PNG
    std::map<int, std::string> strings;  // entries 1..8 and --string N=TEXT, verbatim (UTF-8)
    std::string output;                  // -o OUTPUT
    std::string shell;                   // SHELL, or the COPY of --desktop-entry
    // --from COPY: start from COPY's resources instead of SHELL's (a new shell, an old copy).
    std::optional<std::string> from;
    // --desktop-entry DIR: where the menu entry and icon of the copy go (also after stamping).
    std::optional<std::string> desktopEntryDir;
    bool dryRun = false;  // --dry-run: say what would be written, write nothing
};

// Parses argv (without the program name). Throws std::invalid_argument with a one-line reason.
StampOptions parseOptions(const std::vector<std::string>& args);

std::string usage();
// The --help text: usage, every option, the settings table.
std::string help();

}  // namespace stamp
