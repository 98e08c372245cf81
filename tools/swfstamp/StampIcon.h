#pragma once
// The icon a stamped copy carries: a PNG image under the item ICON/MAINICON of its bundle, shown
// as the window's and task bar's icon and written beside a desktop entry.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ResourceBundle.h"

namespace stamp {

inline const bundle::ItemKey kIconKey{"ICON", "MAINICON"};

// The icon copies carry when none is given (resources/icon/swfshell.png, compiled in).
std::span<const uint8_t> defaultIcon();

// The PNG file at `path`; throws std::runtime_error when it cannot be read or is no PNG image.
std::vector<uint8_t> readIcon(const std::string& path);

// Whether `bytes` start like a PNG image with a sensible size.
bool looksLikePng(std::span<const uint8_t> bytes);

}  // namespace stamp
