#include "DesktopEntry.h"

#include <filesystem>

namespace stamp {
namespace {

bool isPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// A value of type string: backslash, line breaks and tabs written as escapes.
std::string escapeValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of Exec, quoted so no character is taken as a field code or shell syntax; the
// value as a whole is escaped again by escapeValue.
std::string quoteArgument(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string desktopFileStem(const std::string& copyPath) {
    std::string stem = std::filesystem::path(copyPath).filename().string();
    for (char& c : stem)
        if (!isPlain(c)) c = '-';
    if (stem.empty() || stem.front() == '.') stem = "swfshell-" + stem;
    return stem;
}

std::string desktopEntryText(const DesktopEntry& entry) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           escapeValue(entry.name) +
           "\n"
           "Exec=" +
           escapeValue(quoteArgument(entry.program)) +
           "\n"
           "Icon=" +
           escapeValue(entry.icon) +
           "\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Player;\n";
}

}  // namespace stamp
