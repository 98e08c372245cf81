/*
 * Clamps the limits a movie asks for, where 0 keeps the default, and measures the heap through
 * glibc's mallinfo2.
 */
#include "avm2/Limits.h"

#include <malloc.h>

#include <algorithm>

namespace swf::avm2 {

Limits Limits::fromScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds) {
    Limits limits;
    if (maxRecursionDepth > 0)
        limits.maxCallDepth = std::min<uint32_t>(maxRecursionDepth, kMaxCallDepth);
    if (timeoutSeconds > 0)
        limits.timeoutSeconds = std::min<double>(timeoutSeconds, kMaxTimeoutSeconds);
    return limits;
}

size_t heapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks mapped on their own, which hblkhd counts.
    return info.uordblks + info.hblkhd;
}

}  // namespace swf::avm2
