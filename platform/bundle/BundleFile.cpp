/*
 * Opens a regular file once and serves reads from that descriptor, which the object owns and
 * closes in its destructor. The size is the one found at opening, so a read within it can still
 * fail if the file shrinks later.
 */
#include "BundleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PopulatedBuffer.h"

namespace bundle {

std::shared_ptr<const BundleFile> BundleFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<const BundleFile>(OpenKey(), fd, static_cast<uint64_t>(st.st_size));
}

BundleFile::~BundleFile() {
    ::close(descriptor_);
}

bool BundleFile::readAt(uint64_t offset, uint8_t* into, uint64_t size) const {
    while (size > 0) {
        const ssize_t n =
            ::pread(descriptor_, into, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A short read just continues with the rest; 0 means the file ended before the requested
        // bytes did, and bytes already stored in the buffer stay there.
        if (n <= 0) return false;
        into += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<uint64_t>(n);
    }
    return true;
}

std::optional<std::vector<uint8_t>> BundleFile::bytesAt(uint64_t offset, uint64_t size) const {
    std::vector<uint8_t> bytes;
    ResizePopulated(bytes, static_cast<size_t>(size));
    if (!readAt(offset, bytes.data(), size)) return std::nullopt;
    return bytes;
}

}  // namespace bundle
