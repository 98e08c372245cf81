#pragma once
// Copying part of one file into another inside the kernel: the bytes never pass through this
// process's memory, so no buffer of their size is ever touched.
#include <cstdint>

enum class KernelCopyResult {
    Copied,
    // The kernel cannot copy between these two files (another file system, an old kernel) and
    // nothing was written: the caller copies through memory instead.
    Unsupported,
    // A read or write error, or the source ended early; part may have been written.
    Failed,
};

// Copies `size` bytes from `source` at `offset` (its file position stays as it is) to
// `destination` at its current position.
KernelCopyResult CopyFileRegion(int source, uint64_t offset, uint64_t size, int destination);
