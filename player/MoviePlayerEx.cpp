/*
 * Raises the control's own events for a window message first, then either swallows the message or
 * hands it to TMoviePlayer::WndProc. FPressed carries state from one message to the next: a press
 * sets it, and a release needs it to count as a click or to open the popup menu.
 */
#include "MoviePlayerEx.h"

TMoviePlayerEx::TMoviePlayerEx(QWidget* parent, std::span<const uint8_t> controlData,
                               MoviePlayerFactory factory)
    : TMoviePlayer(parent, controlData, std::move(factory)),
      popup_([](QMenu& menu, QPoint screenPos) { menu.exec(screenPos); }) {}

void TMoviePlayerEx::CreateWnd() {
    TMoviePlayer::CreateWnd();
}

void TMoviePlayerEx::WndProc(TMessage& message) {
    // The message's own key and button flags are deliberately ignored: the events always report
    // the left button and an empty shift state.
    const int x = MouseX(message.LParam);
    const int y = MouseY(message.LParam);
    switch (message.Msg) {
        case WM_MOUSEMOVE:
            MouseMove(0, x, y);
            break;
        case WM_LBUTTONDOWN:
            MouseDown(mbLeft, 0, x, y);
            FPressed = true;
            break;
        case WM_LBUTTONUP:
            // MouseUp reads FPressed to decide whether to raise OnClick, so the flag may be
            // cleared only afterwards.
            MouseUp(mbLeft, 0, x, y);
            FPressed = false;
            break;
        case WM_RBUTTONDOWN:
            FPressed = true;
            break;
        case WM_RBUTTONUP:
            if (popupMenu_ && FPressed) {
                // Cleared before the popup runs, because the default popup blocks in a nested
                // event loop in which further messages can arrive.
                FPressed = false;
                popup_(*popupMenu_, mapToGlobal(QPoint(x, y)));
            }
            break;
        case CM_MOUSELEAVE:
            // A press followed by leaving the control no longer counts, so a later release alone
            // raises OnMouseUp without OnClick.
            FPressed = false;
            break;
        default:
            break;
    }
    // Decided after the events above, so a withheld message has still raised them.
    if (Withheld(message)) {
        message.Result = 0;
        return;
    }
    TMoviePlayer::WndProc(message);
}

bool TMoviePlayerEx::Withheld(const TMessage& message) {
    switch (message.Msg) {
        case WM_RBUTTONDOWN:
            return !Menu();
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            return FLockMouseClick;
        default:
            return false;
    }
}

void TMoviePlayerEx::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TMoviePlayerEx::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    if (FPressed) Click();
}

void TMoviePlayerEx::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TMoviePlayerEx::Click() {
    if (OnClick) OnClick(this);
}
