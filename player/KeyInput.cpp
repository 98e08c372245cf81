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

// Letters and digits have virtual key codes of their own, so their releases reach the movie too.
uintptr_t VirtualKeyOf(int qtKey) {
    for (const auto& named : kNamedKeys)
        if (named.qt == qtKey) return named.virtualKey;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uintptr_t>(qtKey);  // Qt's codes for these are their ASCII codes
    return 0;
}

}  // namespace

std::vector<TMessage> KeyMessages(const QKeyEvent& event) {
    std::vector<TMessage> messages;
    const bool press = event.type() == QEvent::KeyPress;
    if (const uintptr_t key = VirtualKeyOf(event.key()))
        messages.push_back({.Msg = press ? WM_KEYDOWN : WM_KEYUP, .WParam = key});
    const QString text = event.text();
    if (press && text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126)
        messages.push_back({.Msg = WM_CHAR, .WParam = text[0].unicode()});
    return messages;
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
