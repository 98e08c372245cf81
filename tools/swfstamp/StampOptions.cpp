/*
 * Turns swfstamp's argument list into a StampOptions value and holds the usage and help texts.
 * parseOptions() walks the arguments once, collecting values and string table entries. It then
 * settles the mode by testing which options were seen together, so apart from the help and version
 * requests, option order does not affect the mode. Bad input ends in std::invalid_argument. No
 * file is opened here, so a path that does not exist passes.
 */
#include "StampOptions.h"

#include <stdexcept>

namespace stamp {
namespace {

// Maps each named setting to its string table entry, so "--title X" stores the same thing as
// "--string 3=X". The map is built on the first call and shared by later ones. The numbers also
// appear in help() and must stay in step with it.
const std::map<std::string, int>& namedEntries() {
    static const std::map<std::string, int> entries = {
        {"--width", 1},    {"--height", 2}, {"--title", 3},    {"--maximize", 4},
        {"--minimize", 5}, {"--border", 6}, {"--position", 7}, {"--fullscreen", 8},
    };
    return entries;
}

// Accepts plain decimal digits only, so a sign, a space or an empty text is refused before
// conversion. The limit of five characters keeps std::stoi within int: the largest text that gets
// through is 99999. "65536" passes this first test and fails the range test below, while "00003"
// yields 3.
int parseEntryNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("--string needs N=TEXT with N a number from 1 to 65535, got \"" +
                                    text + "\"");
    const int n = std::stoi(text);
    if (n < 1 || n > 65535)
        throw std::invalid_argument("string table entry " + text + " is out of range (1 to 65535)");
    return n;
}

// True when an option asks for different contents in the copy. It tests presence, not value:
// "--title" with an empty text still counts, because the map then has an entry.
bool changesResources(const StampOptions& o) {
    return o.movie || o.noMovie || o.icon || !o.strings.empty() || o.from;
}

}  // namespace

std::string usage() {
    return "usage: swfstamp [--from COPY] [--movie FILE | --no-movie] [--icon PNG] [--width N]\n"
           "                [--height N] [--title TEXT] [--maximize TEXT] [--minimize TEXT]\n"
           "                [--border TEXT] [--position TEXT] [--fullscreen TEXT]\n"
           "                [--string N=TEXT]... [--desktop-entry DIR] [--dry-run]\n"
           "                -o OUTPUT SHELL\n"
           "       swfstamp --list FILE\n"
           "       swfstamp --desktop-entry DIR [--dry-run] COPY\n"
           "       swfstamp --help | --version\n";
}

// Embeds usage(), whose text ends in a newline, so the "\n" after it leaves a blank line before
// the option list.
std::string help() {
    return "swfstamp writes a movie and window settings into a copy of swfshell; the copy plays\n"
           "that movie.\n\n" +
           usage() +
           "\n"
           "  --from COPY          start from what COPY carries instead of what SHELL carries\n"
           "                       (a copy moved onto a newer shell)\n"
           "  --movie FILE         the SWF movie the copy plays\n"
           "  --no-movie           drop the movie the input carries\n"
           "  --icon PNG           the copy's window and task-bar icon (default: the shell's)\n"
           "  --width N            1: client width in pixels\n"
           "  --height N           2: client height in pixels\n"
           "  --title TEXT         3: window caption and application title\n"
           "  --maximize TEXT      4: maximize button, on for exactly 1\n"
           "  --minimize TEXT      5: minimize button, on for exactly 1\n"
           "  --border TEXT        6: 0 none, 1 single, 2 dialog, 3 sizeable, 4 tool window,\n"
           "                          5 sizeable tool window\n"
           "  --position TEXT      7: 0 designed, 1 default, 2 default position, 3 default size,\n"
           "                          4 screen centre, 5 desktop centre, 6 and 7 main-form centre\n"
           "  --fullscreen TEXT    8: start full screen for exactly 1\n"
           "  --string N=TEXT      any string table entry (1 to 65535), stored verbatim\n"
           "  -o OUTPUT            the copy to write (written whole or not at all)\n"
           "  --list FILE          print what a copy carries\n"
           "  --desktop-entry DIR  write DIR/NAME.desktop and DIR/NAME.png for the copy, so it "
           "shows\n"
           "                       in the desktop's menu (DIR: ~/.local/share/applications)\n"
           "  --dry-run            print what would be written and write nothing\n"
           "  --help               this text\n"
           "  --version            the program's version\n\n"
           "Settings not given are kept from SHELL (or COPY).\n"
           "Exit status: 0 done, 2 bad usage or input.\n";
}

StampOptions parseOptions(const std::vector<std::string>& args) {
    StampOptions o;
    bool list = false;
    // Moves the caller's index onto the value, so the loop does not read it as an option. Whatever
    // follows is taken, even with a leading dash: "--title --dry-run" sets the title to
    // "--dry-run".
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once, so later arguments are not looked at and no SHELL or
        // OUTPUT is demanded. An error in an earlier argument is still thrown first.
        if (a == "--help" || a == "-h") {
            o.mode = Mode::Help;
            return o;
        } else if (a == "--version") {
            o.mode = Mode::Version;
            return o;
        } else if (a == "--list") {
            list = true;
            o.listFile = value(i);
        } else if (a == "--from") {
            o.from = value(i);
        } else if (a == "--movie") {
            o.movie = value(i);
        } else if (a == "--no-movie") {
            o.noMovie = true;
        } else if (a == "--icon") {
            o.icon = value(i);
        } else if (a == "--desktop-entry") {
            o.desktopEntryDir = value(i);
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "-o") {
            o.output = value(i);
        } else if (a == "--string") {
            const std::string& v = value(i);
            // Only the first '=' separates number and text: "3=a=b" stores "a=b" in entry 3, and
            // "3=" stores an empty text. A later setting for the same entry replaces the earlier
            // one.
            const auto eq = v.find('=');
            if (eq == std::string::npos)
                throw std::invalid_argument("--string needs N=TEXT, got \"" + v + "\"");
            o.strings[parseEntryNumber(v.substr(0, eq))] = v.substr(eq + 1);
        } else if (auto it = namedEntries().find(a); it != namedEntries().end()) {
            o.strings[it->second] = value(i);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            // A lone "-" is not treated as an option and falls through to the SHELL argument.
            throw std::invalid_argument("unknown option " + a);
        } else if (o.shell.empty()) {
            o.shell = a;
        } else {
            throw std::invalid_argument("more than one SHELL given: " + o.shell + ", " + a);
        }
    }
    if (list) {
        if (!o.shell.empty() || !o.output.empty() || changesResources(o) || o.desktopEntryDir ||
            o.dryRun)
            throw std::invalid_argument("--list takes a file and nothing else");
        o.mode = Mode::List;
        return o;
    }
    if (o.movie && o.noMovie)
        throw std::invalid_argument("--movie and --no-movie exclude each other");
    if (o.desktopEntryDir && o.desktopEntryDir->empty())
        throw std::invalid_argument("--desktop-entry needs a folder");
    // Without an output the positional argument is an existing COPY to describe. With an output
    // the mode stays Stamp, and the folder is kept for use after the copy is written.
    if (o.desktopEntryDir && o.output.empty()) {
        if (changesResources(o))
            throw std::invalid_argument(
                "settings need -o OUTPUT: --desktop-entry alone only "
                "describes a COPY stamped before");
        if (o.shell.empty()) throw std::invalid_argument("no COPY given for --desktop-entry");
        o.mode = Mode::DesktopEntry;
        return o;
    }
    if (o.output.empty()) throw std::invalid_argument("no output file given (-o OUTPUT)");
    if (o.shell.empty()) throw std::invalid_argument("no SHELL executable given");
    return o;
}

}  // namespace stamp
