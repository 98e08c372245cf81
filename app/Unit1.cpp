/*
 * Builds the main window around its player and routes the window's events to the methods below.
 * Creation applies the settings, extracts the movie and plays it; a resize stretches the player
 * over the client area; closing deletes the extracted file.
 */
#include "Unit1.h"

#include <unistd.h>

#include "BuildConfiguration.h"
#include "ControlData.h"
#include "FullScreen.h"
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
    // Must come before ApplyConfiguration, which may enter full-screen mode and set the flag
    // again.
    ResetFullScreen();
    ApplyConfiguration();
    PrepareMovieFile();
    // MovieFileName gets its value in PrepareMovieFile, so this cannot move up.
    MoviePlayerEx1->SetMovie(QString::fromLocal8Bit(MovieFileName.c_str()));
    MoviePlayerEx1->Play();
}

void TForm1::FormResize(TObject*) {
    MoviePlayerEx1->SetWidth(ClientWidth());
    MoviePlayerEx1->SetHeight(ClientHeight());
    MoviePlayerEx1->CreateWnd();
}

void TForm1::FormClose(TObject*, TCloseAction&) { ::unlink(MovieFileName.c_str()); }

