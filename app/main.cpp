// The shell's entry point.
#include <QApplication>

#include <memory>

#include "LastChance.h"
#include "StartupProbe.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
