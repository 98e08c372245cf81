#pragma once
// The system's fonts for device text: the names a movie uses mapped to installed families (the
// generic _sans, _serif and _typewriter to the usual free families fontconfig offers), and the
// metrics fields are laid out with, measured by Qt so that layout and drawing agree.
#include <QFont>

#include <string>

#include "stage/TextMetrics.h"

namespace swfqt {

QString familyFor(const std::string& name);
// The font for a face of `pixelSize` (rounded to whole pixels, as it is drawn).
QFont deviceFont(const std::string& name, bool bold, bool italic, double pixelSize);
// Makes fields measure device text with Qt's metrics from now on; once is enough.
void installDeviceFontMetrics();

}  // namespace swfqt
