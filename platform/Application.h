#pragma once
// The application object: its title, ending the run, and the error box every guard reports to.
#include <QString>

#include <exception>
#include <functional>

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

private:
    QString title_ = DefaultTitle(ProgramPath());
    bool terminated_ = false;
    ErrorReporter reporter_;

    static QString ProgramPath();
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
