#include "FileBytes.h"

#include "PopulatedBuffer.h"

std::optional<std::vector<uint8_t>> ReadRestOfFile(QFile& file) {
    const qint64 expected = file.size() - file.pos();
    std::vector<uint8_t> bytes;
    if (expected > 0) {
        bundle::ResizePopulated(bytes, static_cast<size_t>(expected));
        const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), expected);
        if (got < 0) return std::nullopt;
        bytes.resize(static_cast<size_t>(got));
    }
    // Whatever a file that is not what its size says still holds (a pipe, a growing file).
    const QByteArray more = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}
