/*
 * Hosts the player component in a Qt widget. Qt input events become TMessage values that pass
 * through the virtual WndProc, where subclasses can intercept them, and reach the component once
 * CreateWnd has activated it. The component's state is loaded lazily: property calls, resizing and
 * activation go through Component(), which runs CreateControl the first time. Sizes are pixels on
 * the widget side and HIMETRIC on the component side.
 */
#include "MoviePlayerObjects.h"

#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "Application.h"
#include "Exceptions.h"
#include "KeyInput.h"
#include "MouseInput.h"

TMoviePlayer::TMoviePlayer(QWidget* parent, std::span<const uint8_t> controlData,
                           MoviePlayerFactory factory)
    : QWidget(parent), component_(factory()), controlData_(controlData.begin(), controlData.end()) {
    // Rejecting a null component here lets the other methods dereference component_ without
    // checking.
    if (!component_) throw EOleError("Class not registered");
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    // The movie takes the keyboard: the window gives the focus to its first such child.
    setFocusPolicy(Qt::StrongFocus);
    // Text fields take what input methods compose, in any script.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt then does not erase the background before a paint, so paintEvent has to cover the area
    // itself, even before activation.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMoviePlayer::~TMoviePlayer() = default;

IMoviePlayer& TMoviePlayer::Component() {
    if (!created_) CreateControl();
    return *component_;
}

void TMoviePlayer::CreateControl() {
    // Set before the calls below, so that anything they trigger that comes back through
    // Component() does not start the creation again.
    created_ = true;
    component_->LoadSavedState(controlData_);
    component_->ConnectEvents(
        [this](const QString& command, const QString& args) { DeliverCommand(command, args); });
    // The saved extent sets the control's size directly; going through SetBounds would offer the
    // component its own extent back.
    const QSize extent = component_->Extent();
    setGeometry(x(), y(), HimetricToPixels(extent.width()), HimetricToPixels(extent.height()));
}

void TMoviePlayer::SetBounds(int left, int top, int w, int h) {
    if ((w != width() && width() > 0) || (h != height() && height() > 0)) {
        // On first use this call loads the saved state and resizes the control to the saved
        // extent. The requested size is still the one offered next, and a refusal leaves the saved
        // size in place.
        IMoviePlayer& component = Component();
        // A refusal drops the new position along with the new size.
        if (!component.SetExtent(PixelsToHimetric(QSize(w, h)))) return;
    }
    setGeometry(left, top, w, h);
}

void TMoviePlayer::CreateWnd() {
    Component().Activate(this, rect());
    // Reached only if Activate did not throw; until then WndProc drops messages and paintEvent
    // draws a plain background.
    active_ = true;
    update();
}

void TMoviePlayer::WndProc(TMessage& message) {
    if (active_) component_->WindowProc(message);
}

void TMoviePlayer::DeliverCommand(const QString& command, const QString& args) {
    // The component hears success whatever the handler does.
    Guarded([&] {
        if (OnCommand) OnCommand(this, command, args);
    });
}

// An inch is 2540 HIMETRIC units. At 96 dpi, 100 pixels give 2645.83, rounded to 2646, and
// HimetricToPixels turns that back into 100.
QSize TMoviePlayer::PixelsToHimetric(QSize pixels) const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return QSize(static_cast<int>(std::lround(pixels.width() * 2540.0 / dpi)),
                 static_cast<int>(std::lround(pixels.height() * 2540.0 / dpi)));
}

int TMoviePlayer::HimetricToPixels(int himetric) const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return static_cast<int>(std::lround(himetric * dpi / 2540.0));
}

bool TMoviePlayer::event(QEvent* e) {
    uint32_t msg = 0;
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Tab and backtab included: the movie has the keyboard, not focus navigation.
            for (TMessage message : KeyMessages(*static_cast<QKeyEvent*>(e)))
                Guarded([&] { WndProc(message); });
            return true;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            std::vector<TMessage> messages;
            // Only committed text is forwarded; text still being composed produces no message.
            AppendCharMessages(im->commitString(), messages);
            for (TMessage message : messages) Guarded([&] { WndProc(message); });
            return true;
        }
        case QEvent::MouseMove:
            msg = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            msg = ButtonMessage(*static_cast<QMouseEvent*>(e));
            if (msg == 0) return QWidget::event(e);
            break;
        case QEvent::Wheel:
            for (TMessage message : WheelMessages(*static_cast<QWheelEvent*>(e)))
                Guarded([&] { WndProc(message); });
            return true;
        default:
            return QWidget::event(e);
    }
    // Only the mouse move and button cases leave the switch by break, which is what makes this
    // cast valid.
    const auto* me = static_cast<QMouseEvent*>(e);
    const QPoint pos = me->position().toPoint();
    TMessage message;
    message.Msg = msg;
    message.WParam = MouseFlags(me->buttons(), me->modifiers());
    message.LParam = MakeMousePos(pos.x(), pos.y());
    Guarded([&] { WndProc(message); });
    return true;
}

QVariant TMoviePlayer::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return true;
    return QWidget::inputMethodQuery(query);
}

void TMoviePlayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (active_)
        component_->PaintPart(painter, rect(), event->region());
    else
        painter.fillRect(rect(), palette().window());
}
