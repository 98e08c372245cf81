#include "stage/Keyboard.h"

namespace swf {

void KeyboardState::press(int code) {
    // A held key repeats its press: only the first one toggles.
    const bool repeat = down.contains(code);
    down.insert(code);
    lastCode = code;
    if (!repeat && code == key_code::kCapsLock) capsLock = !capsLock;
    if (!repeat && code == key_code::kNumLock) numLock = !numLock;
    // The character of a key with one of its own; keys typing printable characters set it
    // again when the character arrives.
    using namespace key_code;
    switch (code) {
        case kBackspace:
        case kTab:
        case kEnter:
        case kEscape:
        case kSpace:
            lastAscii = static_cast<char32_t>(code);
            break;
        case kDelete:
            lastAscii = 127;
            break;
        default:
            if (code >= 'A' && code <= 'Z')
                lastAscii = static_cast<char32_t>(isDown(kShift) != capsLock ? code : code + 32);
            else if (code >= '0' && code <= '9')
                lastAscii = static_cast<char32_t>(code);
            else
                lastAscii = 0;
    }
}

}  // namespace swf
