// Widget tests run on Qt's offscreen platform unless told otherwise, with a fixed pair of screens
// (see test_screens.h) so geometry tests know what to expect.
#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "test_screens.h"

int main(int argc, char** argv) {
    QTemporaryFile screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        if (screens.open()) {
            screens.write(testscreens::OffscreenConfiguration());
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
