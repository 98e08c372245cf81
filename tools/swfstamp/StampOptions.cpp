#include "StampOptions.h"

#include <stdexcept>

namespace stamp {
namespace {

const std::map<std::string, int>& namedEntries() {
    static const std::map<std::string, int> entries = {
        {"--width", 1},    {"--height", 2}, {"--title", 3},    {"--maximize", 4},
        {"--minimize", 5}, {"--border", 6}, {"--position", 7}, {"--fullscreen", 8},
    };
    return entries;
}

int parseEntryNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("--string needs N=TEXT with N a number from 1 to 65535, got \"" +
                                    text + "\"");
    const int n = std::stoi(text);
    if (n < 1 || n > 65535)
        throw std::invalid_argument("string table entry " + text + " is out of range (1 to 65535)");
    return n;
}

}  // namespace

std::string usage() {
    return "usage: swfstamp [--movie FILE | --no-movie] [--width N] [--height N] [--title TEXT]\n"
           "                [--maximize TEXT] [--minimize TEXT] [--border TEXT] [--position TEXT]\n"
           "                [--fullscreen TEXT] [--string N=TEXT]... -o OUTPUT SHELL\n"
           "       swfstamp --list FILE\n";
}

StampOptions parseOptions(const std::vector<std::string>& args) {
    StampOptions o;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--list") {
            o.list = true;
            o.listFile = value(i);
        } else if (a == "--movie") {
            o.movie = value(i);
        } else if (a == "--no-movie") {
            o.noMovie = true;
        } else if (a == "-o") {
            o.output = value(i);
        } else if (a == "--string") {
            const std::string& v = value(i);
            const auto eq = v.find('=');
            if (eq == std::string::npos)
                throw std::invalid_argument("--string needs N=TEXT, got \"" + v + "\"");
            o.strings[parseEntryNumber(v.substr(0, eq))] = v.substr(eq + 1);
        } else if (auto it = namedEntries().find(a); it != namedEntries().end()) {
            o.strings[it->second] = value(i);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            throw std::invalid_argument("unknown option " + a);
        } else if (o.shell.empty()) {
            o.shell = a;
        } else {
            throw std::invalid_argument("more than one SHELL given: " + o.shell + ", " + a);
        }
    }
    if (o.list) {
        if (!o.shell.empty() || !o.output.empty() || o.movie || o.noMovie || !o.strings.empty())
            throw std::invalid_argument("--list takes a file and nothing else");
        return o;
    }
    if (o.movie && o.noMovie) throw std::invalid_argument("--movie and --no-movie exclude each other");
    if (o.output.empty()) throw std::invalid_argument("no output file given (-o OUTPUT)");
    if (o.shell.empty()) throw std::invalid_argument("no SHELL executable given");
    return o;
}

}  // namespace stamp
