/*
 * Loops over copy_file_range in chunks of at most 1 GiB and folds its errors and short counts into
 * one of three results.
 */
#include "KernelCopy.h"

#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

bool CannotCopyBetween(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

}  // namespace

KernelCopyResult CopyFileRegion(int source, uint64_t offset, uint64_t size, int destination) {
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return KernelCopyResult::Failed;
    auto from = static_cast<off_t>(offset);
    uint64_t copied = 0;
    while (copied < size) {
        // A call may copy less than asked (never more than about 2 GiB): go on from where it
        // stopped.
        const uint64_t left = size - copied;
        const auto chunk = static_cast<size_t>(left < (1u << 30) ? left : (1u << 30));
        const ssize_t n = ::copy_file_range(source, &from, destination, nullptr, chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Unsupported is possible only before the first byte: later, a caller starting over
        // through memory would write the copied part twice.
        if (n < 0 && copied == 0 && CannotCopyBetween(errno)) return KernelCopyResult::Unsupported;
        // Zero means the source ended before size bytes were copied; retrying would loop forever.
        if (n <= 0) return KernelCopyResult::Failed;
        copied += static_cast<uint64_t>(n);
    }
    return KernelCopyResult::Copied;
}
