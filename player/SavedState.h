#pragma once
// Reads the component's saved-state stream: a 16-byte header (signature, version, extent) and
// tagged values (8 = UTF-16 string, 11 = Boolean).
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

struct SavedState {
    QSize extent;  // HIMETRIC
    std::vector<std::variant<QString, bool>> values;

    // Values counted from 1; nothing when absent or of the other type.
    std::optional<QString> String(size_t number) const;
    std::optional<bool> Boolean(size_t number) const;

    // Throws EOleError when the stream is not a saved state of this component.
    static SavedState Parse(std::span<const uint8_t> bytes);
};

// The positions of the settings the component uses.
namespace saved_state {
inline constexpr size_t kWindowMode = 4, kPlay = 5, kLoop = 6, kQuality = 7, kAlignment = 8,
                        kMenu = 9, kScriptAccess = 11, kScaleMode = 12, kDeviceFont = 13,
                        kEmbedMovie = 14;
}
