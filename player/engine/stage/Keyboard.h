#pragma once
// The keyboard as scripts see it: keys by their key codes (the window system's virtual key codes:
// 37 left arrow, 65 'A', 16 shift ...), which are down now, the last one pressed and the
// character it typed. Caps lock and num lock toggle with each press, starting off.
#include <cstdint>
#include <set>

namespace swf {

namespace key_code {
inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kAlt = 18,
                     kCapsLock = 20, kEscape = 27, kSpace = 32, kPageUp = 33, kPageDown = 34,
                     kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                     kInsert = 45, kDelete = 46, kNumLock = 144;
}

struct KeyboardState {
    std::set<int> down;
    int lastCode = 0;
    char32_t lastAscii = 0;
    bool capsLock = false, numLock = false;

    bool isDown(int code) const { return down.contains(code); }
    void press(int code);
    void release(int code) { down.erase(code); }
};

}  // namespace swf
