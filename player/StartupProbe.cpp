#include "StartupProbe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace probe {

namespace {
// Set by the build for benchmark builds only (SWFSHELL_BENCH): a copy stamped from any other build
// reads neither variable, so nothing a user's environment holds can end it before it removes its
// movie file.
#ifdef SWFSHELL_STARTUP_PROBES
constexpr bool kBuiltIn = true;
#else
constexpr bool kBuiltIn = false;
#endif
}  // namespace

void Reached(const char* point) {
    if constexpr (!kBuiltIn) return;
    static const bool enabled = std::getenv("SWFSHELL_PROBE") != nullptr;
    if (!enabled) return;
    static std::set<std::string> seen;
    if (!seen.insert(point).second) return;
    // Wall-clock time so the launcher can subtract its own time stamp taken before the start.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "swfshell-probe %s %lld\n", point,
                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    const char* exitAt = std::getenv("SWFSHELL_PROBE_EXIT");
    if (exitAt && point == std::string(exitAt)) {
        std::fflush(stderr);
        std::_Exit(0);
    }
}

bool FullRedraw() {
    if constexpr (!kBuiltIn) return false;
    return std::getenv("SWFSHELL_FULL_REDRAW") != nullptr;
}

}  // namespace probe
