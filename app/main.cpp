// The shell's entry point.
#include <QApplication>

#include <memory>

#include "FontWarmUp.h"
#include "HeapPolicy.h"
#include "LastChance.h"
#include "SessionBusWarmUp.h"
#include "StartupProbe.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    KeepHeapTopForReuse();
    const FontWarmUp fonts;
    // A stamped copy looks as it was stamped: Qt's own options (-geometry, -title, -platform,
    // -style, -reverse, ...) are not passed on, so the application sees the program name only.
    // Qt's environment variables still apply. Qt keeps references to both, so they live here.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    const SessionBusWarmUp sessionBus;
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception& e) {
        Form1 = nullptr;
        ShowLastChanceError(e);
        return 1;
    }
    Form1 = form.get();
    probe::Reached("create");
    Form1->DoCreate();
    probe::Reached("created");
    Form1->show();
    return app.exec();
}
