// The commands a movie sends to the shell.
#include "Unit1.h"

void TForm1::MoviePlayerEx1Command(TObject*, const QString&, const QString&) {}
