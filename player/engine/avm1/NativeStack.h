#pragma once
// How much of the thread's native stack the scripts use. Each level of script recursion takes
// several native frames, a few KiB in optimised builds and many more in debug and sanitizer
// builds; the recursion limit counts levels, this catches the native stack running out first.
#include <cstddef>
#include <cstdint>

namespace swf::avm::native_stack {

// What scripts may use below their outermost entry: a thread's stack is 8 MiB on Linux, and the
// program's own frames above the scripts take little of it.
inline constexpr size_t kScriptLimit = size_t{6} << 20;

// The frame of the outermost script entry on this thread (0 outside scripts). The stack is the
// thread's, not an interpreter's: so is the mark.
inline thread_local uintptr_t scriptBase = 0;

inline uintptr_t here() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// Stacks grow down on every platform this program builds for.
inline size_t usedByScripts() {
    const uintptr_t now = here();
    return scriptBase > now ? scriptBase - now : 0;
}

}  // namespace swf::avm::native_stack
