#pragma once
// What a URL request (GetURL, GetURL2) asks of the host.
#include <string>
#include <string_view>

namespace swf::avm {

enum class UrlKind {
    Command,  // "FSCommand:" in any case: a host command
    Web,      // "http:", "https:", "mailto:": opened by the desktop
    Other,    // anything else: ignored unless it is a load into a level or clip
};

UrlKind classifyUrl(std::string_view url);
// The command of a Command URL: everything after the 10-character prefix, unchanged.
std::string commandOf(std::string_view url);
// "_levelN" (any case) → N; -1 when `target` is not a level name.
int levelNumber(std::string_view target);

}  // namespace swf::avm
