// The shell's entry point.
#include <QApplication>

#include <memory>

#include "LastChance.h"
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
    Form1->DoCreate();
    Form1->show();
    return app.exec();
}
