#pragma once
// A large file's bytes mapped into memory read-only instead of copied: the kernel hands over the
// pages of its own cache, so no buffer of the file's size is made, zeroed and filled. Should the
// file be cut short while it is mapped, its pages past the new end read as zero bytes instead of
// ending the program with SIGBUS (the movie then reads as one damaged from there on).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

struct MappedBytes {
    std::span<const uint8_t> bytes;
    std::shared_ptr<const void> keeper;  // the mapping lasts as long as this
};

// Files smaller than this are read: mapping them saves nothing worth a mapping.
inline constexpr uint64_t kMapFilesFrom = uint64_t{1} << 20;

// The bytes of the open file `descriptor` from `offset` to its end. Nothing when the file is not
// a regular one of at least kMapFilesFrom bytes past `offset`, or cannot be mapped: the caller
// reads it instead.
std::optional<MappedBytes> MapFileFrom(int descriptor, uint64_t offset);
