#include "FileBytes.h"

#include <algorithm>

#include "PopulatedBuffer.h"

std::optional<std::vector<uint8_t>> ReadRestOfFile(QFile& file) {
    std::vector<uint8_t> bytes;
    bundle::ReservePopulated(bytes,
                             static_cast<size_t>(std::max<qint64>(0, file.size() - file.pos())));
    // Read through a small buffer and appended: filling the large one once is cheaper than
    // zeroing it first and reading into it after.
    std::vector<char> chunk(size_t{256} << 10);
    qint64 got = 0;
    while ((got = file.read(chunk.data(), static_cast<qint64>(chunk.size()))) > 0)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (got < 0) return std::nullopt;
    return bytes;
}
