#pragma once
// The screen object: the primary monitor and the whole desktop, in screen pixels.
#include <QRect>

class TScreen {
public:
    // The primary monitor's size.
    int Width() const;
    int Height() const;
    // The primary monitor's place on the desktop; 0, 0 unless monitors are arranged around it.
    int PrimaryLeft() const;
    int PrimaryTop() const;
    // All monitors together.
    QRect DesktopRect() const;
};

TScreen& Screen();
