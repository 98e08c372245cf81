#pragma once
// The file a bundle was read from, held open for as long as any copy of the bundle lives, so that
// items it only located can be read later from the very file the directory described, even when
// the path has since been replaced.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bundle {

class BundleFile {
    // Only open() makes one; the key lets it do so through make_shared.
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    // The file at `path` opened for reading; null when it cannot be opened.
    static std::shared_ptr<const BundleFile> open(const std::string& path);
    BundleFile(OpenKey, int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}
    ~BundleFile();
    BundleFile(const BundleFile&) = delete;
    BundleFile& operator=(const BundleFile&) = delete;

    uint64_t size() const { return size_; }
    // Reads positionally, so sharers never disturb each other. False unless all `size` bytes
    // arrived.
    bool readAt(uint64_t offset, uint8_t* into, uint64_t size) const;
    // `size` bytes from `offset` in one buffer made present up front; nothing when the file no
    // longer holds them all.
    std::optional<std::vector<uint8_t>> bytesAt(uint64_t offset, uint64_t size) const;
    // Open read-only and closed on exec: started programs never inherit it.
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
    uint64_t size_;
};

}  // namespace bundle
