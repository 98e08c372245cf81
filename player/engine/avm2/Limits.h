#pragma once
// What one script entry point (a frame script, a timer, the document class's constructor) may
// take: a recursion depth, a wall-clock time, and a share of the thread's native stack. A script
// past one of them gets the format's error (Error #1023 for depth, Error #1502 for time); after a
// time-out the script's own handlers no longer run, so it cannot catch its way past the limit.
// A string longer than kMaxStringLength, a heap grown by more than kMaxHeapGrowth, or memory the
// system refuses, stops the script the same way.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace swf::avm2 {

struct Limits {
    // Seconds on a steady clock; the monotonic clock when unset. Tests pass their own.
    using Clock = std::function<double()>;

    uint32_t maxCallDepth = 1000;
    double timeoutSeconds = 15;
    Clock clock{};

    // The limits a ScriptLimits tag asks for. The depth is held to what the native stack carries,
    // the time-out to a minute so that no movie holds the player for long; 0 keeps the default.
    static Limits fromScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds);
    static constexpr uint32_t kMaxCallDepth = 1000;
    static constexpr double kMaxTimeoutSeconds = 60;
    // Characters (UTF-16 units) of one string a concatenation may make: 32 MiB, beyond what a
    // movie means and short of what doubling a string in a loop would take from the machine.
    static constexpr size_t kMaxStringLength = size_t{1} << 24;
    // Bytes one run of scripts may add to the program's heap before it is stopped: 256 MiB, far
    // beyond what a frame's work takes and short of what a loop filling an array without end
    // would take from the machine before its time-out. The collector runs between frames only,
    // so garbage made during the run counts too.
    static constexpr size_t kMaxHeapGrowth = size_t{256} << 20;
    // How often a running script looks at the heap, in seconds of its run.
    static constexpr double kHeapLookSeconds = 0.01;
};

// The bytes the program's allocator has handed out and not had back.
size_t heapBytesInUse();

namespace native_stack {

// What scripts may use below their outermost entry: a thread's stack is 8 MiB on Linux, and the
// program's own frames above the scripts take little of it. Each level of script recursion takes
// several native frames, many more in debug and sanitizer builds than in optimised ones.
inline constexpr size_t kScriptLimit = size_t{6} << 20;

inline uintptr_t here() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

}  // namespace native_stack

}  // namespace swf::avm2
