#include "Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

TApplication& Application() {
    static TApplication application;
    return application;
}

QString TApplication::ProgramPath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString TApplication::DefaultTitle(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')));
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

void TApplication::SetTitle(const QString& title) {
    title_ = title;
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(title);
}

void TApplication::Terminate() {
    terminated_ = true;
    if (QCoreApplication::instance()) {
        // exit() rather than quit(): quit() first closes every window, and the close step must
        // not run when the movie ends the program. Queued, so it also works before the loop runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

void TApplication::ShowException(const QString& message) {
    const QString text = ErrorBoxText(message);
    if (reporter_) {
        reporter_(title_, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok);
    box.exec();
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

// ---- Idle step: mouse enter and leave notifications ----

namespace {

// Who holds the mouse: an explicit grab, or an open popup, which takes all mouse input.
QWidget* MouseGrabber() {
    if (QWidget* grabber = QWidget::mouseGrabber()) return grabber;
    return QApplication::activePopupWidget();
}

void Notify(QWidget* control, uint32_t msg) {
    auto* target = dynamic_cast<TMouseNotifiable*>(control);
    if (!target) return;
    TMessage message;
    message.Msg = msg;
    Guarded([&] { target->Perform(message); });
}

}  // namespace

void TApplication::InstallIdleStep() {
    if (idleInstalled_) return;
    // aboutToBlock fires each time the loop has nothing left to do and is about to wait, which
    // is the moment the idle step belongs to; a zero timer would keep the loop spinning instead.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     [this] { DoMouseIdle(); });
    idleInstalled_ = true;
}

void TApplication::DoMouseIdle() {
    QWidget* control = QApplication::widgetAt(QCursor::pos());
    if (control == mouseControl_) return;
    const QPointer<QWidget> previous = mouseControl_;
    const QPointer<QWidget> current = control;
    // Updated before anyone is told, so a handler that runs a nested loop sees the change as done.
    mouseControl_ = control;
    QWidget* grabber = MouseGrabber();
    if (previous && (!grabber || grabber == previous)) Notify(previous, CM_MOUSELEAVE);
    if (current && (!grabber || grabber == current)) Notify(current, CM_MOUSEENTER);
}
