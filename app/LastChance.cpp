/*
 * Turns an exception that ends the program into one message box. The text joins the exception's
 * class, the program's file name, an address and the message, and the box blocks until it is
 * dismissed.
 */
#include "LastChance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
QString ClassName(const std::exception& e) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence the release with free. On failure the raw
    // type name is shown.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
}
}  // namespace

QString LastChanceText(const std::exception& e, const QString& programName) {
    QString message = QString::fromLocal8Bit(e.what());
    if (!message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
    // The failing code address is not known here; the exception object's address stands in.
    const QString address = QStringLiteral("%1").arg(reinterpret_cast<quintptr>(&e), 8, 16, QLatin1Char('0')).toUpper();
    // One call with four arguments substitutes in a single pass, so a "%1" inside the message
    // stays as it is.
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4\n")
        .arg(ClassName(e), programName, address, message);
}

void ShowLastChanceError(const std::exception& e) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), LastChanceText(e, program),
                    QMessageBox::Ok);
    box.exec();
}
