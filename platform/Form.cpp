#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "Application.h"

namespace {
constexpr int kFrameWidth = 8;    // left and right border together
constexpr int kFrameHeight = 27;  // title bar and top and bottom border together
}  // namespace

TForm::TForm(int designLeft, int designTop, int designWidth, int designHeight, const QString& caption) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(caption);
    move(designLeft, designTop);
    resize(designWidth - kFrameWidth, designHeight - kFrameHeight);
    ApplyWindowFlags();
}

void TForm::SetClientWidth(int value) {
    resize(value, height());
    ApplySizeConstraints();
    NotifyResize();
}

void TForm::SetClientHeight(int value) {
    resize(width(), value);
    ApplySizeConstraints();
    NotifyResize();
}

int TForm::Top() const { return frameGeometry().top(); }
int TForm::Left() const { return frameGeometry().left(); }
void TForm::SetTop(int value) { move(Left(), value); }
void TForm::SetLeft(int value) { move(value, Top()); }

void TForm::SetBorderStyle(TBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    if (borderIcons_ == value) return;
    borderIcons_ = value;
    ApplyWindowFlags();
}

TWindowState TForm::WindowState() const {
    const auto state = windowState();
    if (state & Qt::WindowMaximized) return wsMaximized;
    if (state & Qt::WindowMinimized) return wsMinimized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState value) {
    Qt::WindowStates state = windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (value == wsMaximized) state |= Qt::WindowMaximized;
    if (value == wsMinimized) state |= Qt::WindowMinimized;
    setWindowState(state);
    NotifyResize();
}

void TForm::ApplyWindowFlags() {
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    switch (borderStyle_) {
        case bsNone: flags |= Qt::FramelessWindowHint; break;
        case bsSingle:
        case bsSizeable:
            flags |= Qt::WindowTitleHint;
            if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
            break;
        case bsDialog:
            flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            break;
    }
    setWindowFlags(flags);
    ApplySizeConstraints();
    if (wasVisible) show();
}

void TForm::ApplySizeConstraints() {
    const bool fixed = borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
    if (fixed && WindowState() == wsNormal) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::DoCreate() {
    if (OnCreate) Guarded([&] { OnCreate(this); });
}

void TForm::NotifyResize() {
    if (size() == notifiedSize_) return;
    notifiedSize_ = size();
    if (OnResize) Guarded([&] { OnResize(this); });
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    NotifyResize();
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Later re-creations of the window keep its place.
    position_ = poDesigned;
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    if (OnClose) Guarded([&] { OnClose(this, action); });
    if (action == caNone)
        event->ignore();
    else
        event->accept();
}
