#include "MappedFile.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace {

// The mappings the bus error handler may mend. The handler only reads the atomics; taking and
// giving back a place happens under the mutex.
struct GuardedRange {
    std::atomic<uintptr_t> begin{0};  // 0: a free place
    std::atomic<uintptr_t> end{0};
};
std::array<GuardedRange, 64> guardedRanges;
std::mutex guardedRangesLock;
struct sigaction previousBusAction {};

uintptr_t PageSize() {
    static const auto size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// A read of a mapped page past the end of a file cut short since: the pages from there to the
// end of the mapping become zero pages and the read is made again. Any other bus error goes on
// as if this handler were not there.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (const auto& range : guardedRanges) {
        const uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const uintptr_t end = range.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end) continue;
        const uintptr_t page = address & ~(PageSize() - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
            return;
        break;
    }
    if ((previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_sigaction) {
        previousBusAction.sa_sigaction(signal, info, context);
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
    } else {
        // The access runs again on return and ends the program the way it would have.
        ::signal(SIGBUS, SIG_DFL);
    }
}

bool InstallBusErrorHandler() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
}

// A place for the mapping at [begin, end), or -1 when every place is taken.
int Guard(uintptr_t begin, uintptr_t end) {
    static const bool installed = InstallBusErrorHandler();
    if (!installed) return -1;
    const std::lock_guard lock(guardedRangesLock);
    for (size_t i = 0; i < guardedRanges.size(); ++i) {
        auto& range = guardedRanges[i];
        if (range.begin.load(std::memory_order_relaxed) != 0) continue;
        range.end.store(end, std::memory_order_release);
        range.begin.store(begin, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Unguard(int place) {
    const std::lock_guard lock(guardedRangesLock);
    guardedRanges[static_cast<size_t>(place)].begin.store(0, std::memory_order_release);
    guardedRanges[static_cast<size_t>(place)].end.store(0, std::memory_order_release);
}

}  // namespace

std::optional<MappedBytes> MapFileFrom(int descriptor, uint64_t offset) {
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (offset > size || size - offset < kMapFilesFrom) return std::nullopt;
    const uint64_t start = offset & ~uint64_t{PageSize() - 1};
    const auto length = static_cast<size_t>(size - start);
    // Populated: the pages already in the cache are entered at once, not one fault at a time.
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor,
                        static_cast<off_t>(start));
    if (base == MAP_FAILED) return std::nullopt;
    const auto begin = reinterpret_cast<uintptr_t>(base);
    const uintptr_t end = (begin + length + PageSize() - 1) & ~(PageSize() - 1);
    const int place = Guard(begin, end);
    if (place < 0) {
        ::munmap(base, length);
        return std::nullopt;
    }
    std::shared_ptr<const void> keeper(base, [place, length](const void* mapped) {
        Unguard(place);
        ::munmap(const_cast<void*>(mapped), length);
    });
    const auto* bytes = static_cast<const uint8_t*>(base) + (offset - start);
    return MappedBytes{{bytes, static_cast<size_t>(size - offset)}, std::move(keeper)};
}
