#pragma once
// Reading a whole file into memory in one buffer, made present up front.
#include <QFile>

#include <cstdint>
#include <optional>
#include <vector>

// The rest of an open file; nothing when it cannot be read (the file's errorString says why).
std::optional<std::vector<uint8_t>> ReadRestOfFile(QFile& file);
