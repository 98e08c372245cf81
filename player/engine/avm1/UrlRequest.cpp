/*
 * Sorts URL strings by prefix, ignoring case, and extracts the command text or level number they
 * carry.
 */
#include "avm1/UrlRequest.h"

#include <cctype>

namespace swf::avm {

namespace {
// Only `s` is lowercased, so `prefix` must already be lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

UrlKind classifyUrl(std::string_view url) {
    if (startsWithNoCase(url, "fscommand:")) return UrlKind::Command;
    for (auto scheme : {"http:", "https:", "mailto:"})
        if (startsWithNoCase(url, scheme)) return UrlKind::Web;
    return UrlKind::Other;
}

// Call only after classifyUrl gave Command: substr throws on fewer than 10 characters.
std::string commandOf(std::string_view url) {
    return std::string(url.substr(10));
}

int levelNumber(std::string_view target) {
    // At most six digits pass, so `n` stays within 999999 and cannot overflow.
    if (!startsWithNoCase(target, "_level") || target.size() == 6 || target.size() > 12) return -1;
    int n = 0;
    for (char c : target.substr(6)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace swf::avm
