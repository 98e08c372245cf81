/*
 * Translates Qt mouse events into Windows-style message codes, flags and complete wheel messages.
 * For a button event the caller joins the results of ButtonMessage and MouseFlags into a message
 * itself, while WheelMessages builds whole messages and takes their flags from MouseFlags. Nothing
 * is kept between calls.
 */
#include "MouseInput.h"

uint32_t ButtonMessage(const QMouseEvent& event) {
    static constexpr uint32_t kLeft[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    static constexpr uint32_t kRight[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    static constexpr uint32_t kMiddle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    // The index follows the order of the three tables: press 0, release 1 and everything else 2,
    // so callers must pass only press, release or double-click events.
    const int kind = event.type() == QEvent::MouseButtonPress     ? 0
                     : event.type() == QEvent::MouseButtonRelease ? 1
                                                                  : 2;
    switch (event.button()) {
        case Qt::LeftButton:
            return kLeft[kind];
        case Qt::RightButton:
            return kRight[kind];
        case Qt::MiddleButton:
            return kMiddle[kind];
        default:
            return 0;
    }
}

uintptr_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uintptr_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

std::vector<TMessage> WheelMessages(const QWheelEvent& event) {
    // Qt measures a notch as 120 eighths of a degree, the same step as WHEEL_DELTA.
    const QPoint screen = event.globalPosition().toPoint();
    const uintptr_t flags = MouseFlags(event.buttons(), event.modifiers());
    std::vector<TMessage> messages;
    auto add = [&](uint32_t msg, int distance) {
        // A wheel axis that did not move adds nothing: an angle delta of (0, 120) gives one
        // WM_MOUSEWHEEL and no WM_MOUSEHWHEEL.
        if (distance == 0) return;
        TMessage message;
        message.Msg = msg;
        message.WParam = MakeWheelWParam(distance, flags);
        // Wheel messages carry screen coordinates, not positions within the control.
        message.LParam = MakeMousePos(screen.x(), screen.y());
        messages.push_back(message);
    };
    add(WM_MOUSEWHEEL, event.angleDelta().y());
    add(WM_MOUSEHWHEEL, event.angleDelta().x());
    return messages;
}
