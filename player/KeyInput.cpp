#include "KeyInput.h"

#include <array>
#include <utility>

namespace {

struct NamedKey {
    Qt::Key qt;
    VirtualKey virtualKey;
    int movieCode;
};

constexpr std::array kNamedKeys{
    NamedKey{Qt::Key_Left, VK_LEFT, 1},      NamedKey{Qt::Key_Right, VK_RIGHT, 2},
    NamedKey{Qt::Key_Home, VK_HOME, 3},      NamedKey{Qt::Key_End, VK_END, 4},
    NamedKey{Qt::Key_Insert, VK_INSERT, 5},  NamedKey{Qt::Key_Delete, VK_DELETE, 6},
    NamedKey{Qt::Key_Backspace, VK_BACK, 8}, NamedKey{Qt::Key_Return, VK_RETURN, 13},
    NamedKey{Qt::Key_Enter, VK_RETURN, 13},  NamedKey{Qt::Key_Up, VK_UP, 14},
    NamedKey{Qt::Key_Down, VK_DOWN, 15},     NamedKey{Qt::Key_PageUp, VK_PRIOR, 16},
    NamedKey{Qt::Key_PageDown, VK_NEXT, 17}, NamedKey{Qt::Key_Tab, VK_TAB, 18},
    NamedKey{Qt::Key_Escape, VK_ESCAPE, 19},
};

// Keys the movie knows only by their virtual key code (Key.isDown, Key.getCode): modifiers,
// locks, space, function keys and the unshifted punctuation of a US layout.
struct OtherKey {
    Qt::Key qt;
    uintptr_t virtualKey;
};
constexpr std::array kOtherKeys{
    OtherKey{Qt::Key_Shift, 0x10},      OtherKey{Qt::Key_Control, 0x11},
    OtherKey{Qt::Key_Alt, 0x12},        OtherKey{Qt::Key_CapsLock, 0x14},
    OtherKey{Qt::Key_Space, 0x20},      OtherKey{Qt::Key_NumLock, 0x90},
    OtherKey{Qt::Key_Semicolon, 0xBA},  OtherKey{Qt::Key_Equal, 0xBB},
    OtherKey{Qt::Key_Comma, 0xBC},      OtherKey{Qt::Key_Minus, 0xBD},
    OtherKey{Qt::Key_Period, 0xBE},     OtherKey{Qt::Key_Slash, 0xBF},
    OtherKey{Qt::Key_QuoteLeft, 0xC0},  OtherKey{Qt::Key_BracketLeft, 0xDB},
    OtherKey{Qt::Key_Backslash, 0xDC},  OtherKey{Qt::Key_BracketRight, 0xDD},
    OtherKey{Qt::Key_Apostrophe, 0xDE},
};

// Letters and digits have virtual key codes of their own, so their releases reach the movie too.
uintptr_t VirtualKeyOf(int qtKey) {
    for (const auto& named : kNamedKeys)
        if (named.qt == qtKey) return named.virtualKey;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uintptr_t>(qtKey);  // Qt's codes for these are their ASCII codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<uintptr_t>(0x70 + (qtKey - Qt::Key_F1));
    for (const auto& other : kOtherKeys)
        if (other.qt == qtKey) return other.virtualKey;
    return 0;
}

}  // namespace

std::vector<TMessage> KeyMessages(const QKeyEvent& event) {
    std::vector<TMessage> messages;
    const bool press = event.type() == QEvent::KeyPress;
    if (const uintptr_t key = VirtualKeyOf(event.key()))
        messages.push_back({.Msg = press ? WM_KEYDOWN : WM_KEYUP, .WParam = key});
    if (press) AppendCharMessages(event.text(), messages);
    return messages;
}

void AppendCharMessages(const QString& text, std::vector<TMessage>& messages) {
    // Control characters come with the keys that type them (enter, tab, backspace, control
    // combinations), which the movie hears by their key codes.
    for (const char32_t c : text.toUcs4())
        if (c >= 32 && c != 127) messages.push_back({.Msg = WM_CHAR, .WParam = c});
}

std::optional<int> MovieKeyCode(const TMessage& message) {
    if (message.Msg == WM_CHAR) {
        if (message.WParam >= 32 && message.WParam <= 126) return static_cast<int>(message.WParam);
        return std::nullopt;
    }
    if (message.Msg != WM_KEYDOWN && message.Msg != WM_KEYUP) return std::nullopt;
    for (const auto& named : kNamedKeys)
        if (named.virtualKey == message.WParam) return named.movieCode;
    // A released letter or digit: its character (letters in lower case, as typed unshifted).
    if (message.Msg == WM_KEYUP) {
        if (message.WParam >= '0' && message.WParam <= '9') return static_cast<int>(message.WParam);
        if (message.WParam >= 'A' && message.WParam <= 'Z')
            return static_cast<int>(message.WParam - 'A' + 'a');
    }
    return std::nullopt;
}
