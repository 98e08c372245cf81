#pragma once
// The icon a stamped copy carries (item ICON/MAINICON of its bundle, a PNG image written by
// swfstamp --icon or its default).
#include <QIcon>

// The program's icon, or a null icon when the executable carries none or it is no image (the
// window then keeps the desktop's default).
QIcon ProgramIcon();
