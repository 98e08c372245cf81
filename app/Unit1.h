#pragma once
// The main window: a player of the movie the program carries.
#include "Form.h"
#include "MoviePlayerEx.h"

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(MoviePlayerFactory factory = DefaultMoviePlayerFactory());

    TMoviePlayerEx* MoviePlayerEx1;

    void FormCreate(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void MoviePlayerEx1Command(TObject* ASender, const QString& command, const QString& args);
    void goFullscreen();
};

// The application's main form; set before its creation handler runs.
extern TForm1* Form1;
