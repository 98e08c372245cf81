#pragma once
// A desktop entry (the freedesktop.org .desktop file) that puts a stamped copy in the menu.
#include <string>

namespace stamp {

struct DesktopEntry {
    std::string name;     // shown in the menu: the copy's title, else its file name
    std::string program;  // absolute path of the copy
    std::string icon;     // absolute path of its icon
};

// The file name both the entry and its icon are based on: the copy's file name with every
// character outside letters, digits, '.', '_' and '-' replaced by '-'.
std::string desktopFileStem(const std::string& copyPath);

// The text of the .desktop file, every value escaped as the format wants it.
std::string desktopEntryText(const DesktopEntry& entry);

}  // namespace stamp
