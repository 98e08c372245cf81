/*
 * Packs keyed items behind an executable and finds them again from the end of the file: a
 * fixed-size trailer leads to a directory, and the directory to the items. parse() copies the
 * items from memory, while readFrom() loads small ones and leaves large ones in unread_ until
 * find() or items() has load() fetch them. A key sits in either items_ or unread_, and spans_
 * remembers where items from a file lie until they are replaced or removed. appendTo() writes the
 * layout that both readers check.
 */
#include "ResourceBundle.h"

#include <zlib.h>

#include <cstring>
#include <span>

#include "BundleFile.h"

namespace bundle {
namespace {

constexpr char kMagic[8] = {'S', 'W', 'F', 'S', 'H', 'B', 'N', 'D'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kTrailerSize = 40;
constexpr uint32_t kMaxItems = 4096;

// The last 40 bytes of the file: magic at 0, version at 8, then these fields at 12, 16, 24 and 32.
// bundleStart counts from the start of the file, directoryOffset from bundleStart.
struct Trailer {
    uint32_t directoryCrc = 0;
    uint64_t bundleStart = 0;
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
};

uint64_t readLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    // Starts at the highest byte, so the bytes 34 12 give 0x12 first and then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void writeLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t crcOf(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, so larger data goes in pieces of at most 1 GiB with the
        // checksum carried along.
        const uInt chunk = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

// The trailer's fields when its magic and version are right and its bundle fits in a file of
// `fileSize` bytes; the directory is not checked yet.
std::optional<Trailer> readTrailer(const uint8_t* t, uint64_t fileSize) {
    if (std::memcmp(t, kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (readLe(t + 8, 4) != kFormatVersion) return std::nullopt;
    Trailer tr;
    tr.directoryCrc = static_cast<uint32_t>(readLe(t + 12, 4));
    tr.bundleStart = readLe(t + 16, 8);
    tr.directoryOffset = readLe(t + 24, 8);
    tr.directorySize = readLe(t + 32, 8);
    // Callers make sure the file holds at least a trailer; otherwise this subtraction would wrap.
    const uint64_t bundleEnd = fileSize - kTrailerSize;
    if (tr.bundleStart > bundleEnd) return std::nullopt;
    const uint64_t available = bundleEnd - tr.bundleStart;
    // Checked by subtraction because a sum of fields read from the file could overflow. The
    // directory must end exactly where the trailer begins: in a 1040-byte file with the bundle at
    // 600, 400 bytes are available, so a directory at 300 must be 100 bytes long.
    if (tr.directoryOffset > available || tr.directorySize != available - tr.directoryOffset)
        return std::nullopt;
    return tr;
}

bool directoryIntact(std::span<const uint8_t> directory, const Trailer& trailer) {
    return crcOf(directory.data(), directory.size()) == trailer.directoryCrc;
}

// Finds a consistent trailer at the end of a whole file image.
std::optional<Trailer> findTrailer(const std::vector<uint8_t>& file) {
    if (file.size() < kTrailerSize) return std::nullopt;
    const auto tr = readTrailer(file.data() + file.size() - kTrailerSize, file.size());
    if (!tr) return std::nullopt;
    const uint8_t* dir = file.data() + tr->bundleStart + tr->directoryOffset;
    if (!directoryIntact({dir, static_cast<size_t>(tr->directorySize)}, *tr)) return std::nullopt;
    return tr;
}

struct Entry {
    ItemKey key;
    uint64_t offset = 0;  // from the bundle start
    uint64_t size = 0;
};

// The directory's entries, each inside the item data in front of the directory; nothing when
// anything does not add up.
std::optional<std::vector<Entry>> readDirectory(std::span<const uint8_t> directory,
                                                const Trailer& trailer) {
    const uint8_t* p = directory.data();
    const uint8_t* end = p + directory.size();
    // Compares with the bytes left instead of moving p first, so a length read from the file
    // cannot carry p past the end.
    auto need = [&](uint64_t n) { return static_cast<uint64_t>(end - p) >= n; };
    auto readString = [&](std::string& out) {
        if (!need(2)) return false;
        const auto len = readLe(p, 2);
        p += 2;
        if (!need(len)) return false;
        out.assign(reinterpret_cast<const char*>(p), len);
        p += len;
        return true;
    };
    if (!need(4)) return std::nullopt;
    const auto count = readLe(p, 4);
    p += 4;
    if (count > kMaxItems) return std::nullopt;
    std::vector<Entry> entries;
    for (uint64_t i = 0; i < count; ++i) {
        Entry e;
        // The order matters: each string read moves p, and the two 8-byte numbers follow the name.
        if (!readString(e.key.type) || !readString(e.key.name) || !need(16)) return std::nullopt;
        e.offset = readLe(p, 8);
        e.size = readLe(p + 8, 8);
        p += 16;
        if (e.offset > trailer.directoryOffset || e.size > trailer.directoryOffset - e.offset)
            return std::nullopt;
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

ResourceBundle ResourceBundle::parse(const std::vector<uint8_t>& file) {
    const auto trailer = findTrailer(file);
    if (!trailer) return {};
    const uint8_t* base = file.data() + trailer->bundleStart;
    const auto entries = readDirectory(
        {base + trailer->directoryOffset, static_cast<size_t>(trailer->directorySize)}, *trailer);
    if (!entries) return {};
    ResourceBundle result;
    // A key listed twice ends up with its last bytes. spans_ stays empty, so location() finds
    // nothing in a bundle parsed from memory.
    for (const Entry& e : *entries)
        result.items_[e.key].assign(base + e.offset, base + e.offset + e.size);
    return result;
}

ResourceBundle ResourceBundle::readFrom(const std::string& path) {
    // The trailer, the directory, then each small item straight into its own buffer: the
    // executable in front is never read, and a large movie is neither read nor copied here.
    auto file = BundleFile::open(path);
    if (!file || file->size() < kTrailerSize) return {};
    uint8_t trailerBytes[kTrailerSize];
    if (!file->readAt(file->size() - kTrailerSize, trailerBytes, kTrailerSize)) return {};
    const auto trailer = readTrailer(trailerBytes, file->size());
    if (!trailer) return {};
    const auto directory =
        file->bytesAt(trailer->bundleStart + trailer->directoryOffset, trailer->directorySize);
    // The checksum is compared before any count or length in the directory is used.
    if (!directory || !directoryIntact(*directory, *trailer)) return {};
    const auto entries = readDirectory(*directory, *trailer);
    if (!entries) return {};
    ResourceBundle result;
    for (const Entry& e : *entries) {
        // A key listed twice keeps its last entry, as parse() does.
        const Span span{trailer->bundleStart + e.offset, e.size};
        result.spans_[e.key] = span;
        result.items_.erase(e.key);
        result.unread_.erase(e.key);
        if (span.size > kLargeItemSize) {
            result.unread_[e.key] = span;
            continue;
        }
        auto bytes = file->bytesAt(span.offset, span.size);
        // The entry fitted the size found at opening, so this is a file that shrank or a failed
        // read; the result is then an empty bundle, not a partial one.
        if (!bytes) return {};
        result.items_[e.key] = std::move(*bytes);
    }
    // load() and location() work through this file, so it must stay with the bundle while unread
    // items or spans remain.
    result.file_ = std::move(file);
    return result;
}

// Everything in front of the bundle, or the whole file when it carries none. Passing the result to
// appendTo() therefore replaces an old bundle instead of stacking a second one behind it.
std::vector<uint8_t> ResourceBundle::executablePart(const std::vector<uint8_t>& file) {
    const auto trailer = findTrailer(file);
    if (!trailer) return file;
    return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(trailer->bundleStart)};
}

bool ResourceBundle::contains(const ItemKey& key) const {
    return items_.count(key) != 0 || unread_.count(key) != 0;
}

std::optional<std::vector<uint8_t>> ResourceBundle::item(const ItemKey& key) const {
    const auto* bytes = find(key);
    if (!bytes) return std::nullopt;
    return *bytes;
}

// The pointer leads into items_, so it outlives changes to other keys but not the removal of its
// own. Null means an unknown key or a large item that could not be read.
const std::vector<uint8_t>* ResourceBundle::find(const ItemKey& key) const {
    if (const auto it = items_.find(key); it != items_.end()) return &it->second;
    if (const auto it = unread_.find(key); it != unread_.end()) return load(it);
    return nullptr;
}

// Brings in the large items as well, so the whole bundle is in memory afterwards. load() takes its
// entry out of unread_ even when the read fails, which is what ends the loop.
const std::map<ItemKey, std::vector<uint8_t>>& ResourceBundle::items() const {
    while (!unread_.empty()) load(unread_.begin());
    return items_;
}

std::optional<ItemLocation> ResourceBundle::location(const ItemKey& key) const {
    const auto it = spans_.find(key);
    // A span outlives a failed load, so contains() is asked too. The offset given back counts from
    // the start of the file, and the descriptor still belongs to the bundle's file.
    if (it == spans_.end() || !contains(key)) return std::nullopt;
    return ItemLocation{file_->descriptor(), it->second.offset, it->second.size};
}

void ResourceBundle::setItem(const ItemKey& key, std::vector<uint8_t> bytes) {
    // The old place in the file no longer holds this key's bytes, so location() must stop
    // reporting it.
    unread_.erase(key);
    spans_.erase(key);
    items_[key] = std::move(bytes);
}

void ResourceBundle::removeItem(const ItemKey& key) {
    items_.erase(key);
    unread_.erase(key);
    spans_.erase(key);
}

const std::vector<uint8_t>* ResourceBundle::load(
    std::map<ItemKey, Span>::const_iterator unread) const {
    auto bytes = file_->bytesAt(unread->second.offset, unread->second.size);
    // Copied before the erase, which destroys the node that holds the key.
    const ItemKey key = unread->first;
    unread_.erase(unread);
    // The key has left unread_ by now, so an item that failed once is absent from then on and is
    // not tried again.
    if (!bytes) return nullptr;
    return &(items_[key] = std::move(*bytes));
}

std::optional<std::u16string> ResourceBundle::stringEntry(int number) const {
    const auto* found = find({kStringType, std::to_string(number)});
    if (!found) return std::nullopt;
    std::u16string text;
    const auto& bytes = *found;
    // Two bytes make one unit, low byte first: 41 00 is "A". An odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

void ResourceBundle::setStringEntry(int number, const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) writeLe(bytes, c, 2);
    setItem({kStringType, std::to_string(number)}, std::move(bytes));
}

std::vector<uint8_t> ResourceBundle::appendTo(std::vector<uint8_t> out) const {
    // Offsets count from here, so the same items give the same directory whatever the length of
    // the executable in front.
    const uint64_t bundleStart = out.size();
    std::vector<uint8_t> directory;
    const auto& all = items();
    writeLe(directory, all.size(), 4);
    for (const auto& [key, bytes] : all) {
        const uint64_t offset = out.size() - bundleStart;
        out.insert(out.end(), bytes.begin(), bytes.end());
        // The length field is two bytes wide, so type and name can have at most 65535 bytes each.
        writeLe(directory, key.type.size(), 2);
        directory.insert(directory.end(), key.type.begin(), key.type.end());
        writeLe(directory, key.name.size(), 2);
        directory.insert(directory.end(), key.name.begin(), key.name.end());
        writeLe(directory, offset, 8);
        writeLe(directory, bytes.size(), 8);
    }
    const uint64_t directoryOffset = out.size() - bundleStart;
    out.insert(out.end(), directory.begin(), directory.end());
    // The order and widths here must match the offsets in readTrailer(): 8 + 4 + 4 + 8 + 8 + 8
    // makes kTrailerSize.
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    writeLe(out, kFormatVersion, 4);
    writeLe(out, crcOf(directory.data(), directory.size()), 4);
    writeLe(out, bundleStart, 8);
    writeLe(out, directoryOffset, 8);
    writeLe(out, directory.size(), 8);
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Half a surrogate pair on its own has no UTF-8 form, so the replacement character
            // stands in for it.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The lead byte takes the top bits and the next byte the low six: E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        // Stays in place for a byte that cannot start a character, which then counts as one
        // replacement character.
        uint32_t c = 0xFFFD;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The byte that breaks a sequence is not consumed but decoded next as a start of its
            // own: C3 41 gives the replacement character and then "A".
            if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
        }
        if (c >= 0x10000) {
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, whose top part 0x3D gives
            // D83D and whose low ten bits 0x200 give DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace bundle
