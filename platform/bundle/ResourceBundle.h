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

class ResourceBundle {
public:
    // Reads the bundle at the end of `path`. A file without a valid bundle gives an empty one.
    static ResourceBundle readFrom(const std::string& path);
    // The bytes of the executable in front of the bundle (the whole file when it carries none).
    static std::vector<uint8_t> executablePart(const std::vector<uint8_t>& file);

    bool empty() const { return items_.empty(); }
    bool contains(const ItemKey& key) const { return items_.count(key) != 0; }
    // The item's bytes, or nothing when the bundle does not carry it.
    std::optional<std::vector<uint8_t>> item(const ItemKey& key) const;
    // The same without a copy: null when the bundle does not carry it.
    const std::vector<uint8_t>* find(const ItemKey& key) const;
    const std::map<ItemKey, std::vector<uint8_t>>& items() const { return items_; }

    void setItem(const ItemKey& key, std::vector<uint8_t> bytes) { items_[key] = std::move(bytes); }
    void removeItem(const ItemKey& key) { items_.erase(key); }

    // String table access: the UTF-16 text of entry `number`, or nothing when it is missing.
    std::optional<std::u16string> stringEntry(int number) const;
    void setStringEntry(int number, const std::u16string& text);

    // Appends this bundle to `executable` and returns the bytes of the stamped file.
    std::vector<uint8_t> appendTo(std::vector<uint8_t> executable) const;

    // Parses a whole file image; public for tests and the fuzzer.
    static ResourceBundle parse(const std::vector<uint8_t>& file);

private:
    std::map<ItemKey, std::vector<uint8_t>> items_;
};

std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& text);

}  // namespace bundle
