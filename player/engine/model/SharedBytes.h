#pragma once
// Read-only bytes together with whatever keeps them alive: a vector of their own, or memory
// owned elsewhere (a mapped file) through a keeper. Copies and parts share the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace swf {

class SharedBytes {
public:
    SharedBytes() = default;
    explicit SharedBytes(std::vector<uint8_t> bytes) {
        auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        bytes_ = *owned;
        keeper_ = std::move(owned);
    }
    // `bytes` stay valid for as long as `keeper` lives.
    SharedBytes(std::span<const uint8_t> bytes, std::shared_ptr<const void> keeper)
        : keeper_(std::move(keeper)), bytes_(bytes) {}

    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    uint8_t operator[](size_t i) const { return bytes_[i]; }
    auto begin() const { return bytes_.begin(); }
    auto end() const { return bytes_.end(); }
    operator std::span<const uint8_t>() const { return bytes_; }

    // `count` bytes from `offset` (both within the bytes), kept alive by the same keeper.
    SharedBytes part(size_t offset, size_t count) const {
        return SharedBytes(bytes_.subspan(offset, count), keeper_);
    }

private:
    std::shared_ptr<const void> keeper_;
    std::span<const uint8_t> bytes_;
};

}  // namespace swf
