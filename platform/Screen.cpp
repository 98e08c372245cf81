/*
 * Answers size and position questions by asking Qt for the primary screen afresh on each call, so
 * no geometry is cached here and a changed monitor setup shows at once.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QRect PrimaryRect() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no screen, the empty rectangle makes size and position read 0.
    return primary ? primary->geometry() : QRect();
}
}  // namespace

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

int TScreen::Width() const {
    return PrimaryRect().width();
}
int TScreen::Height() const {
    return PrimaryRect().height();
}
int TScreen::PrimaryLeft() const {
    return PrimaryRect().left();
}
int TScreen::PrimaryTop() const {
    return PrimaryRect().top();
}

QRect TScreen::DesktopRect() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry() : QRect();
}
