#pragma once
// Window messages as the player control's handler sees them: mouse and keyboard input from the
// window system and the application's own notifications.
#include <cstdint>

struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Keyboard: WM_KEYDOWN and WM_KEYUP carry a virtual key code (below) in WParam, WM_CHAR the
// character typed.
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The wheel: WParam's high word is the signed distance turned, in steps of WHEEL_DELTA per notch
// (positive away from the user, or to the right for the horizontal wheel), its low word the
// button and key flags; LParam holds the pointer in screen coordinates, not client ones.
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_MOUSEHWHEEL = 0x020E;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr uint32_t CM_MOUSEENTER = 0xB013;
inline constexpr uint32_t CM_MOUSELEAVE = 0xB014;

// Button and key flags in the low word of a mouse message's WParam.
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
inline constexpr uintptr_t MK_RBUTTON = 0x0002;
inline constexpr uintptr_t MK_SHIFT = 0x0004;
inline constexpr uintptr_t MK_CONTROL = 0x0008;
inline constexpr uintptr_t MK_MBUTTON = 0x0010;

inline uintptr_t MakeWheelWParam(int distance, uintptr_t flags) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(distance)) << 16) | (flags & 0xFFFF);
}
inline int WheelDistance(uintptr_t wParam) {
    return static_cast<int16_t>((wParam >> 16) & 0xFFFF);
}

// Client coordinates packed the way mouse messages carry them: x in the low word, y in the high.
inline intptr_t MakeMousePos(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}
inline int MouseX(intptr_t lParam) {
    return static_cast<int16_t>(lParam & 0xFFFF);
}
inline int MouseY(intptr_t lParam) {
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

// Virtual key codes of the keys a movie can react to by name; letters and digits are their
// upper-case ASCII codes.
enum VirtualKey : uintptr_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
};
