#pragma once
// The resources a stamped copy of the shell carries: string table entries by number and binary
// items by type and name, appended to the executable behind its last byte.
//
// Layout on disk (all integers little-endian):
//   [executable bytes][item data ...][directory][trailer]
//   directory: u32 count, then per item: u16 type length, type bytes, u16 name length, name bytes,
//              u64 offset (from the bundle start), u64 size
//   trailer (40 bytes): "SWFSHBND", u32 format version, u32 CRC-32 of the directory,
//                       u64 bundle start, u64 directory offset (from the bundle start), u64
//                       directory size
// Reading never trusts the file: anything that does not add up reads as "no resources".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bundle {

// String table entries are items of this type, named by their decimal number, holding UTF-16LE
// text.
inline constexpr const char* kStringType = "#STRING";

struct ItemKey {
    std::string type;
    std::string name;
    auto operator<=>(const ItemKey&) const = default;
};

class BundleFile;

// Where an item's bytes lie in the file its bundle was read from. The descriptor belongs to the
// bundle and stays open while the bundle or any copy of it lives; read it only positionally
// (pread, copy_file_range with an offset) so its file position stays untouched.
struct ItemLocation {
    int descriptor = -1;
    uint64_t offset = 0;
    uint64_t size = 0;
};

// Item access is not thread-safe: the first access to a large item read from a file loads it.
class ResourceBundle {
public:
    // Items larger than this are only located when a bundle is read from a file, and read on
    // first access: the movie usually goes straight from file to file and never needs memory.
    static constexpr uint64_t kLargeItemSize = 256 * 1024;

    // Reads the bundle at the end of `path`. A file without a valid bundle gives an empty one.
    // The file stays open for the large items; one that can no longer be read in full when it is
    // first wanted (the file was cut short meanwhile) reads as missing from then on.
    static ResourceBundle readFrom(const std::string& path);
    // The bytes of the executable in front of the bundle (the whole file when it carries none).
    static std::vector<uint8_t> executablePart(const std::vector<uint8_t>& file);

    bool empty() const { return items_.empty() && unread_.empty(); }
    // Whether the bundle carries the item, without reading it (a large item already found
    // unreadable no longer counts).
    bool contains(const ItemKey& key) const;
    // The item's bytes, or nothing when the bundle does not carry it.
    std::optional<std::vector<uint8_t>> item(const ItemKey& key) const;
    // The same without a copy: null when the bundle does not carry it. The pointer stays valid
    // until the item is set or removed.
    const std::vector<uint8_t>* find(const ItemKey& key) const;
    // Every item, the large ones read first.
    const std::map<ItemKey, std::vector<uint8_t>>& items() const;
    // Where the item lies in the file the bundle was read from; nothing for a missing item, for
    // one set since, and for bundles not read with readFrom.
    std::optional<ItemLocation> location(const ItemKey& key) const;

    void setItem(const ItemKey& key, std::vector<uint8_t> bytes);
    void removeItem(const ItemKey& key);

    // String table access: the UTF-16 text of entry `number`, or nothing when it is missing.
    std::optional<std::u16string> stringEntry(int number) const;
    void setStringEntry(int number, const std::u16string& text);

    // Appends this bundle to `executable` and returns the bytes of the stamped file.
    std::vector<uint8_t> appendTo(std::vector<uint8_t> executable) const;

    // Parses a whole file image; public for tests and the fuzzer.
    static ResourceBundle parse(const std::vector<uint8_t>& file);

private:
    struct Span {
        uint64_t offset = 0;  // in the file
        uint64_t size = 0;
    };
    // Reads a located item into items_, or forgets it when the file no longer holds it.
    const std::vector<uint8_t>* load(std::map<ItemKey, Span>::const_iterator unread) const;

    // Loading is not a visible change, hence mutable: an item lives in exactly one of items_ and
    // unread_.
    mutable std::map<ItemKey, std::vector<uint8_t>> items_;
    mutable std::map<ItemKey, Span> unread_;
    // Where each item read from the file lies, loaded or not.
    std::map<ItemKey, Span> spans_;
    std::shared_ptr<const BundleFile> file_;
};

std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& text);

}  // namespace bundle
