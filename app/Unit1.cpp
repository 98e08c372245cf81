#include "Unit1.h"

#include <unistd.h>

#include "ControlData.h"
#include "MovieExtraction.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(MoviePlayerFactory factory) : TForm(192, 127, 238, 253, QStringLiteral("Form1")) {
    MoviePlayerEx1 = new TMoviePlayerEx(this, MoviePlayerEx1ControlData(), std::move(factory));
    MoviePlayerEx1->setGeometry(0, 0, 192, 192);
    MoviePlayerEx1->OnCommand = [this](TObject* sender, const QString& command, const QString& args) {
        MoviePlayerEx1Command(sender, command, args);
    };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TForm1::FormCreate(TObject*) {
    // 1 and 2: full-screen mode off, then the build configuration (window settings).
    // 3: the movie into its temporary file.
    PrepareMovieFile();
    // 4, 5: hand it to the player and start it.
    MoviePlayerEx1->SetMovie(QString::fromLocal8Bit(MovieFileName.c_str()));
    MoviePlayerEx1->Play();
}

void TForm1::FormResize(TObject*) {
    MoviePlayerEx1->SetWidth(ClientWidth());
    MoviePlayerEx1->SetHeight(ClientHeight());
    MoviePlayerEx1->CreateWnd();
}

void TForm1::FormClose(TObject*, TCloseAction&) { ::unlink(MovieFileName.c_str()); }

void TForm1::MoviePlayerEx1Command(TObject*, const QString&, const QString&) {}

void TForm1::goFullscreen() {}
