#pragma once
// TMoviePlayerEx: the player control of the main window. It sees the mouse messages of the
// component's window before the component does, withholds some of them, raises mouse and click
// events of its own, pops up an assigned popup menu, and makes the window-creation step public so
// the window can re-activate the player after a resize.
#include <QMenu>
#include <QPoint>
#include <QPointer>

#include <functional>

#include "Application.h"
#include "MoviePlayerObjects.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = unsigned;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TMoviePlayerEx : public TMoviePlayer, public TMouseNotifiable {
    Q_OBJECT
public:
    // Shows a popup menu at a screen position and returns once it has closed.
    using TPopupFunction = std::function<void(QMenu& menu, QPoint screenPos)>;

    TMoviePlayerEx(QWidget* parent, std::span<const uint8_t> controlData,
                   MoviePlayerFactory factory = DefaultMoviePlayerFactory());

    void CreateWnd() override;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;

    // Keeps button releases from the component; the control's own events still fire.
    bool LockMouseClick() const { return FLockMouseClick; }
    void SetLockMouseClick(bool value) { FLockMouseClick = value; }

    // Not owned; a menu deleted elsewhere reads as none.
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    // Tests record the request instead of running a modal menu.
    void SetPopupFunction(TPopupFunction popup) { popup_ = std::move(popup); }

    // The application's mouse enter and leave notifications arrive here.
    void Perform(TMessage& message) override { WndProc(message); }

protected:
    void WndProc(TMessage& message) override;

private:
    // Reads the component's Menu for a right press, so it can throw.
    bool Withheld(const TMessage& message);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void Click();

    bool FLockMouseClick = false;
    bool FPressed = false;
    QPointer<QMenu> popupMenu_;
    TPopupFunction popup_;
};
