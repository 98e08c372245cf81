#include "FileBytes.h"

#include <algorithm>
#include <memory>

#include "PopulatedBuffer.h"

std::optional<std::vector<uint8_t>> ReadRestOfFile(QFile& file) {
    std::vector<uint8_t> bytes;
    bundle::ReservePopulated(bytes,
                             static_cast<size_t>(std::max<qint64>(0, file.size() - file.pos())));
    // Read through a small buffer and appended: filling the large one once is cheaper than
    // zeroing it first and reading into it after. The buffer is not zeroed either: a small movie
    // touches only the pages it fills.
    constexpr qint64 kChunk = qint64{256} << 10;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    qint64 got = 0;
    while ((got = file.read(chunk.get(), kChunk)) > 0)
        bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
    if (got < 0) return std::nullopt;
    return bytes;
}
