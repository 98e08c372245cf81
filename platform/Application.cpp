#include "Application.h"

#include <QCoreApplication>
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
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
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
