// The floor for the whole-process benchmarks: a bare Qt program that opens an empty window of the
// given client size and does nothing else. It reports its first paint through the same probe as
// the shell, so SWFSHELL_PROBE=1 SWFSHELL_PROBE_EXIT=paint makes it exit there.
//
//   bare_window [WIDTH HEIGHT]
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "StartupProbe.h"

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        // Fills what it is asked to, as the shell's control does, so both pay for one fill.
        QPainter(this).fillRect(event->rect(), Qt::white);
        probe::Reached("paint");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 540;
    const int height = argc > 2 ? std::atoi(argv[2]) : 390;
    BareWindow window;
    window.resize(width, height);
    window.show();
    return app.exec();
}
