#pragma once
// A stand-in for the movie player component that records the window messages it receives, and a
// host window for the extended player control built around it.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "MoviePlayerComponent.h"
#include "MoviePlayerEx.h"

namespace exstub {

struct PlayerLog {
    std::vector<TMessage> messages;  // what reached the component's own window procedure
    bool menu = true;                // the component's context menu
    bool failMenuRead = false;
};

class RecordingPlayer : public IMoviePlayer {
public:
    explicit RecordingPlayer(std::shared_ptr<PlayerLog> log) : log_(std::move(log)) {}

    void LoadSavedState(std::span<const uint8_t>) override {}
    QSize Extent() const override { return QSize(5080, 5080); }
    bool SetExtent(QSize) override { return true; }
    void Activate(QWidget*, QRect) override {}
    void Paint(QPainter&, QRect) override {}
    void WindowProc(TMessage& message) override { log_->messages.push_back(message); }
    void ConnectEvents(CommandSink) override {}
    QString Movie() const override { return {}; }
    void SetMovie(const QString&) override {}
    int32_t ScaleMode() const override { return 0; }
    void SetScaleMode(int32_t) override {}
    bool Menu() const override {
        if (log_->failMenuRead) throw EOleError("Member not found");
        return log_->menu;
    }
    void SetMenu(bool on) override { log_->menu = on; }
    void Play() override {}

private:
    std::shared_ptr<PlayerLog> log_;
};

// A shown top-level window away from the screen's origin with the control in it, activated.
struct PlayerHost {
    std::shared_ptr<PlayerLog> log = std::make_shared<PlayerLog>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TMoviePlayerEx* player = nullptr;

    explicit PlayerHost(QRect playerBounds = QRect(10, 20, 150, 120)) {
        window->setGeometry(60, 40, 320, 160);
        player = new TMoviePlayerEx(window.get(), {},
                                    [log = log] { return std::make_unique<RecordingPlayer>(log); });
        // The first activation sizes the control to the component's extent; the bounds follow.
        player->CreateWnd();
        player->setGeometry(playerBounds);
        window->show();
    }
};

inline std::string MessageName(uint32_t msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
            return "MOVE";
        case WM_LBUTTONDOWN:
            return "LDOWN";
        case WM_LBUTTONUP:
            return "LUP";
        case WM_LBUTTONDBLCLK:
            return "LDBL";
        case WM_RBUTTONDOWN:
            return "RDOWN";
        case WM_RBUTTONUP:
            return "RUP";
        case WM_RBUTTONDBLCLK:
            return "RDBL";
        case WM_MBUTTONDOWN:
            return "MDOWN";
        case WM_MBUTTONUP:
            return "MUP";
        case WM_MBUTTONDBLCLK:
            return "MDBL";
        case WM_MOUSEWHEEL:
            return "WHEEL";
        case WM_MOUSEHWHEEL:
            return "HWHEEL";
        case CM_MOUSEENTER:
            return "ENTER";
        case CM_MOUSELEAVE:
            return "LEAVE";
        default:
            return "0x" + QString::number(msg, 16).toStdString();
    }
}

inline std::vector<std::string> MessageNames(const std::vector<TMessage>& messages) {
    std::vector<std::string> names;
    for (const TMessage& m : messages) names.push_back(MessageName(m.Msg));
    return names;
}

// A mouse event as the window system would deliver it to the control.
inline void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                      Qt::KeyboardModifiers modifiers = {}) {
    Qt::MouseButtons held = button;
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) held = Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held,
                      modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// A turn of the wheel over the control: `angle` in eighths of a degree, 120 a notch.
inline void SendWheel(QWidget* target, QPoint pos, QPoint angle,
                      Qt::KeyboardModifiers modifiers = {}, Qt::MouseButtons held = {}) {
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), angle, held,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace exstub
