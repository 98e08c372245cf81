#pragma once
// The screens the widget tests run on: a primary monitor at the desktop's origin and a larger
// second one to its right.
#include <QByteArray>
#include <QRect>

namespace testscreens {

inline const QRect kPrimary{0, 0, 1024, 768};
inline const QRect kSecond{1024, 0, 1280, 1024};

inline QByteArray ScreenJson(const char* name, QRect r) {
    return QByteArray(R"({"name": ")") + name + R"(", "x": )" + QByteArray::number(r.x()) +
           R"(, "y": )" + QByteArray::number(r.y()) + R"(, "width": )" +
           QByteArray::number(r.width()) + R"(, "height": )" + QByteArray::number(r.height()) +
           R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
}

// The offscreen platform's configuration file; the first screen is the primary one.
inline QByteArray OffscreenConfiguration() {
    return R"({"screens": [)" + ScreenJson("primary", kPrimary) + ", " +
           ScreenJson("second", kSecond) + "]}";
}

}  // namespace testscreens
