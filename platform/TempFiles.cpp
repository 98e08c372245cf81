/*
 * Picks a temporary folder from the environment and claims a free name in it by creating the file
 * itself, so two processes walking the same numbers cannot both get one name. A file that is kept
 * stays on disk, closed, for the caller to reopen by path.
 */
#include "TempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

std::string EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string SystemTempFolder() {
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        std::string value = EnvironmentVariable(name);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        if (!value.empty()) return value;
    }
    return "/tmp";
}

unsigned FreshTempNumber() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<unsigned>((ticks ^ (static_cast<long long>(getpid()) << 8)) & 0xFFFF);
}

std::string CreateUniqueTempFile(const std::string& folder, const std::string& prefix,
                                 const TempNameCheck& keep, unsigned firstNumber) {
    // Walks the 16-bit range like the classic service does; 0 is never used.
    const std::string base =
        folder + (folder.empty() || folder.back() != '/' ? "/" : "") + prefix.substr(0, 3);
    for (unsigned i = 0; i < 0x10000; ++i) {
        // The walk wraps: from FFFE it goes on to FFFF, skips 0 and continues at 1.
        const unsigned number = (firstNumber + i) & 0xFFFF;
        if (number == 0) continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        const std::string path = base + hex + ".TMP";
        const int fd =
            ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            if (!keep || keep(path)) return path;
            ::unlink(path.c_str());
            continue;
        }
        // Only a taken name is worth another try; a missing folder or denied permission ends the
        // search.
        if (errno != EEXIST) return "";
    }
    return "";
}
