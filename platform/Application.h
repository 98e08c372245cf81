#pragma once
// The application object: its title, ending the run, the error box every guard reports to, and
// the idle step that tells controls when the mouse enters or leaves them.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

#include "Messages.h"

class TApplication {
public:
    // Shows an error: caption and text. Tests replace the modal box with a recorder.
    using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;

    QString Title() const { return title_; }
    // Also the window system's application name (shown by task bars).
    void SetTitle(const QString& title);

    // Ends the message loop once it gets there; no window is closed on the way.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The error box for an exception's message, under the current title.
    void ShowException(const QString& message);
    void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }

    // The title a program starts with: its file name without folder and without everything from
    // the first full stop, letters after the first in lower case.
    static QString DefaultTitle(const QString& programPath);

    // Starts the idle step; later calls do nothing. Needs the QApplication.
    void InstallIdleStep();

private:
    QString title_ = DefaultTitle(ProgramPath());
    bool terminated_ = false;
    ErrorReporter reporter_;

    static QString ProgramPath();

    // Idle step.
    void DoMouseIdle();
    bool idleInstalled_ = false;
    QPointer<QWidget> mouseControl_;
};

TApplication& Application();

// The error box's text for a message: a full stop is added when the message is not empty and its
// last character sorts above the full stop.
QString ErrorBoxText(const QString& message);

// Runs an event handler; what it throws is reported in the error box and the program goes on.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Application().ShowException(QString::fromLocal8Bit(e.what()));
    }
}

// ---- Idle step: mouse enter and leave notifications ----
//
// Whenever the event queue runs empty the application looks up the widget under the pointer. When
// it differs from the one found the time before, the previous widget gets CM_MOUSELEAVE and the
// new one CM_MOUSEENTER, both parameters 0, unless some other widget holds the mouse grab. Only
// widgets that derive from TMouseNotifiable are told; the window system's own enter and leave
// events play no part.

class TMouseNotifiable {
public:
    // The control's message handler, called directly by the idle step.
    virtual void Perform(TMessage& message) = 0;

protected:
    TMouseNotifiable() { Application().InstallIdleStep(); }
    TMouseNotifiable(const TMouseNotifiable&) = delete;
    TMouseNotifiable& operator=(const TMouseNotifiable&) = delete;
    virtual ~TMouseNotifiable() = default;
};
