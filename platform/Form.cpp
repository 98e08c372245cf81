#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "Application.h"
#include "ProgramIcon.h"
#include "Screen.h"
#include "WindowManager.h"

namespace {
constexpr int kFrameWidth = 8;    // left and right border together
constexpr int kFrameHeight = 27;  // title bar and top and bottom border together

Qt::WindowFlags FlagsFor(TBorderStyle style, TBorderIcons icons) {
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const Qt::WindowFlags closeOnly = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (style) {
        case bsNone:
            return Qt::Window | Qt::FramelessWindowHint;
        case bsDialog:
            return Qt::Dialog | titled | closeOnly;
        case bsToolWindow:
        case bsSizeToolWin:
            return Qt::Tool | titled | closeOnly;
        case bsSingle:
        case bsSizeable:
            break;
    }
    Qt::WindowFlags flags = Qt::Window | titled;
    // Without the system menu there are no title-bar buttons at all.
    if (icons & biSystemMenu) {
        flags |= closeOnly;
        if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
        if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// Moves a centred window's negative corner back onto the desktop's top or left edge.
QPoint NotNegative(QPoint place) {
    return {std::max(place.x(), 0), std::max(place.y(), 0)};
}
}  // namespace

TForm::TForm(int designLeft, int designTop, int designWidth, int designHeight,
             const QString& caption) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(caption);
    // The window and task-bar icon: the one the executable carries, so each copy has its own.
    // It is set when the window is first shown.
    icon_ = ReadProgramIcon();
    move(designLeft, designTop);
    resize(designWidth - kFrameWidth, designHeight - kFrameHeight);
    ApplyWindowFlags();
    keepTimer_.setInterval(100);
    connect(&keepTimer_, &QTimer::timeout, this, [this] { KeepGeometry(true); });
}

void TForm::SetClientWidth(int value) {
    SetClientSize({value, normalSize_ ? normalSize_->height() : ClientHeight()});
}
void TForm::SetClientHeight(int value) {
    SetClientSize({normalSize_ ? normalSize_->width() : ClientWidth(), value});
}

QSize TForm::ClientSize() const {
    return {emptyWidth_ ? 0 : width(), emptyHeight_ ? 0 : height()};
}

void TForm::SetClientSize(QSize size) {
    // Nothing larger than all screens together can be seen, and the window system would still
    // keep pixels for all of it.
    const QSize desktop = Screen().DesktopRect().size();
    size = size.expandedTo({0, 0});
    if (!desktop.isEmpty()) size = size.boundedTo(desktop);
    // Qt takes any change to a maximized window's geometry as the end of that state, without
    // telling the window manager; the size is kept for when the window is normal again.
    if (WindowState() != wsNormal) {
        normalSize_ = size;
        return;
    }
    // Given while the window manager settles, it is the size to keep from now on.
    if (geometryToKeep_) geometryToKeep_->size = size;
    // A fixed-size window is held at its old size by its own limits until they are lifted.
    LiftSizeLimits();
    ResizeWindow(size);
    ApplySizeConstraints();
    NotifyResize();
}

void TForm::ResizeWindow(QSize client) {
    emptyWidth_ = client.width() == 0;
    emptyHeight_ = client.height() == 0;
    resize(client.expandedTo({1, 1}));
}

int TForm::Top() const {
    return FramePlace().y();
}
int TForm::Left() const {
    return FramePlace().x();
}

QPoint TForm::FramePlace() const {
    // While the window manager settles, the place asked for is the place: the window system
    // reports it only later.
    if (geometryToKeep_ && geometryToKeep_->place) return *geometryToKeep_->place;
    return frameGeometry().topLeft();
}

void TForm::SetTop(int value) {
    MoveTo({normalPlace_ ? normalPlace_->x() : Left(), value});
}

void TForm::SetLeft(int value) {
    MoveTo({value, normalPlace_ ? normalPlace_->y() : Top()});
}

void TForm::MoveTo(QPoint place) {
    placedExplicitly_ = true;
    // Like a size, a place given to a maximized window waits for the normal state.
    if (WindowState() != wsNormal) {
        normalPlace_ = place;
        return;
    }
    if (geometryToKeep_) {
        geometryToKeep_->place = place;
        PlaceFrameAt(place);
        return;
    }
    move(place);
}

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
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
    if (state & Qt::WindowMinimized) return wsMinimized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState value) {
    StopKeepingGeometry();
    const TWindowState old = WindowState();
    Qt::WindowStates state =
        windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    if (value == wsMaximized)
        state |= borderStyle_ == bsNone ? Qt::WindowFullScreen : Qt::WindowMaximized;
    if (value == wsMinimized) state |= Qt::WindowMinimized;
    // Size limits would stop the window manager from maximizing; they come back once it is normal.
    if (value != wsNormal) LiftSizeLimits();
    setWindowState(state);
    if (value == wsNormal && old != wsNormal) {
        if (normalSize_) ResizeWindow(*normalSize_);
        if (normalPlace_) PlaceFrameAt(*normalPlace_);
        if (normalSize_ || normalPlace_) {
            geometryToKeep_.emplace();
            geometryToKeep_->place = normalPlace_;
            geometryToKeep_->size = normalSize_;
            geometryToKeep_->since.start();
            keepTimer_.start();
        }
        normalSize_.reset();
        normalPlace_.reset();
    }
    ApplySizeConstraints();
    NotifyResize();
}

void TForm::ApplyWindowFlags() {
    const Qt::WindowFlags flags = FlagsFor(borderStyle_, borderIcons_);
    QWindow* window = testAttribute(Qt::WA_WState_Created) ? windowHandle() : nullptr;
    if (window) {
        // Changed in place: hiding and showing the window again would make the window manager
        // forget its state and frame, and place it anew.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    // Qt lets only plain windows and dialogs end the program when they close; this one is the
    // main window whatever its border.
    setAttribute(Qt::WA_QuitOnClose, true);
    ApplySizeConstraints();
    ApplyWindowManagerHints();
}

bool TForm::FixedSize() const {
    if (MaximizesThroughItsButtonOnly()) return false;
    return borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
}

// A single border with the maximize button: the border cannot be dragged, but the button
// maximizes and restores. Size limits would stop the window manager from maximizing, so the
// window manager is told instead that the border does not resize.
bool TForm::MaximizesThroughItsButtonOnly() const {
    return borderStyle_ == bsSingle && (borderIcons_ & biSystemMenu) && (borderIcons_ & biMaximize);
}

void TForm::ApplyWindowManagerHints() {
    QWindow* window = testAttribute(Qt::WA_WState_Created) ? windowHandle() : nullptr;
    if (window && MaximizesThroughItsButtonOnly()) ForbidBorderResizing(*window);
}

void TForm::ApplySizeConstraints() {
    if (FixedSize() && WindowState() == wsNormal) {
        setFixedSize(size());
    } else {
        LiftSizeLimits();
    }
}

void TForm::LiftSizeLimits() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::setVisible(bool visible) {
    const bool firstShowing = visible && !shownOnce_;
    if (firstShowing) {
        if (icon_.valid()) setWindowIcon(IconOf(icon_.get()));
        PlaceForFirstShowing();
        // The window manager reads its hints when it first maps the window.
        if (MaximizesThroughItsButtonOnly()) {
            winId();
            ApplyWindowManagerHints();
        }
    }
    QWidget::setVisible(visible);
    if (!firstShowing) return;
    shownOnce_ = true;
    position_ = poDesigned;
}

QMargins TForm::FrameBeforeShowing() {
    if (!frameBeforeShowing_) {
        // The window manager sizes the frame by the window's hints, so they go out first.
        winId();
        ApplyWindowManagerHints();
        // Without an answer (no window manager) the window gets no frame. A window without a
        // border has none either: a manager may answer before it has looked at the hints.
        frameBeforeShowing_ = borderStyle_ == bsNone
                                  ? QMargins()
                                  : RequestFrameExtents(*windowHandle()).value_or(QMargins());
    }
    return *frameBeforeShowing_;
}

void TForm::PlaceFrameBeforeShowing(QPoint place) {
    // Until the native window exists a place is the frame's; after that it is the client area's,
    // and the frame is only known by asking the window manager.
    if (!testAttribute(Qt::WA_WState_Created)) {
        move(place);
        return;
    }
    const QMargins frame = FrameBeforeShowing();
    move(place + QPoint(frame.left(), frame.top()));
}

void TForm::PlaceForFirstShowing() {
    switch (position_) {
        case poDesigned:
        case poDefaultSizeOnly:
            // Sizes are always the configured ones: a size the system would choose is replaced
            // by the client size at once.
            break;
        case poDefault:
        case poDefaultPosOnly:
            if (!placedExplicitly_) setAttribute(Qt::WA_Moved, false);
            break;
        case poScreenCenter: {
            // The whole framed window is centred.
            const QSize outer = size().grownBy(FrameBeforeShowing());
            PlaceFrameBeforeShowing(
                NotNegative({Screen().PrimaryLeft() + (Screen().Width() - outer.width()) / 2,
                             Screen().PrimaryTop() + (Screen().Height() - outer.height()) / 2}));
            break;
        }
        case poDesktopCenter: {
            const QSize outer = size().grownBy(FrameBeforeShowing());
            const QRect desktop = Screen().DesktopRect();
            PlaceFrameBeforeShowing(
                NotNegative({desktop.width() / 2 + desktop.left() - outer.width() / 2,
                             desktop.height() / 2 + desktop.top() - outer.height() / 2}));
            break;
        }
        case poMainFormCenter:
        case poOwnerFormCenter:
            // This window is the main form and has no owner form: centred on itself it stays.
            PlaceFrameBeforeShowing(NotNegative({Left(), Top()}));
            break;
    }
}

void TForm::DoCreate() {
    if (OnCreate) Guarded([&] { OnCreate(this); });
}

void TForm::NotifyResize() {
    if (ClientSize() == notifiedSize_) return;
    notifiedSize_ = ClientSize();
    if (OnResize) Guarded([&] { OnResize(this); });
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Made larger from outside (the window manager, the user): the client area is no longer empty.
    if (width() > 1) emptyWidth_ = false;
    if (height() > 1) emptyHeight_ = false;
    KeepGeometry(false);
    NotifyResize();
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    KeepGeometry(false);
}

void TForm::KeepGeometry(bool onTimer) {
    if (!geometryToKeep_ || WindowState() != wsNormal) return;
    // Long enough for a window manager to settle, short enough not to fight the user for long.
    constexpr qint64 kSettleMs = 1500;
    constexpr int kMaxCorrections = 4;
    GeometryToKeep& keep = *geometryToKeep_;
    if (keep.since.elapsed() > kSettleMs || keep.corrections >= kMaxCorrections) {
        StopKeepingGeometry();
        return;
    }
    // The window system's account of the frame: the widget's catches up only on a move.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // A bordered window's place means its frame's place, known once it is framed again.
    if (borderStyle_ != bsNone && frame.isNull()) return;
    const QPoint frameTopLeft = geometry().topLeft() - QPoint(frame.left(), frame.top());
    const bool wrongSize = keep.size && ClientSize() != *keep.size;
    const bool wrongPlace = keep.place && frameTopLeft != *keep.place;
    if (!wrongSize && !wrongPlace) {
        // Right on two looks in a row: settled. From here on a change is the user's.
        if (onTimer && ++keep.rightLooks >= 2) StopKeepingGeometry();
        return;
    }
    keep.rightLooks = 0;
    ++keep.corrections;
    if (wrongSize) {
        LiftSizeLimits();
        ResizeWindow(*keep.size);
        ApplySizeConstraints();
    }
    if (wrongPlace) PlaceFrameAt(*keep.place);
}

void TForm::StopKeepingGeometry() {
    geometryToKeep_.reset();
    keepTimer_.stop();
}

void TForm::PlaceFrameAt(QPoint place) {
    if (!windowHandle()) {
        move(place);
        return;
    }
    // Asked for as the frame's place, the window manager puts the frame there whatever frame it
    // gives the window; the frame this side knows of may still be the one of another state.
    windowHandle()->setFramePosition(place);
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    if (OnClose) Guarded([&] { OnClose(this, action); });
    if (action == caNone)
        event->ignore();
    else
        event->accept();
}
