#pragma once
// The icon a stamped copy carries (item ICON/MAINICON of its bundle, a PNG image written by
// swfstamp --icon or its default).
#include <QIcon>
#include <QImage>

#include <future>

// The program's icon's image, decoded on a thread of its own: decoding it is most of what
// creating the form costs, and nothing shows it before the window is first shown. A null image
// when the executable carries none or it is no image (the window then keeps the desktop's
// default).
std::future<QImage> ReadProgramIcon();

// The icon of such an image: null for a null image.
QIcon IconOf(const QImage& image);
