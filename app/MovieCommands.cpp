// The commands a movie sends to the shell while it plays: the shell's only run-time protocol.
// Keywords match the whole string exactly; whatever matches nothing is ignored.
#include <QLatin1StringView>

#include "Application.h"
#include "FullScreen.h"
#include "ProgramStart.h"
#include "Unit1.h"

namespace {

constexpr int32_t kScaleShowAll = 0;
constexpr int32_t kScaleNone = 3;

}  // namespace

void TForm1::MoviePlayerEx1Command(TObject*, const QString& command, const QString& args) {
    const bool argsTrue = args == QLatin1StringView("true");
    if (command == QLatin1StringView("Application.Close") || command == QLatin1StringView("quit")) {
        // Ends the loop without closing the window, so the movie file stays where it is.
        Application().Terminate();
    } else if (command == QLatin1StringView("showmenu")) {
        MoviePlayerEx1->SetMenu(argsTrue);
    } else if (command == QLatin1StringView("allowscale")) {
        MoviePlayerEx1->SetScaleMode(argsTrue ? kScaleShowAll : kScaleNone);
    } else if (command == QLatin1StringView("fullscreen")) {
        // Only a change of mode acts: entering twice would save the full-screen geometry as the
        // one to return to.
        if (argsTrue && !FullScreenActive) {
            goFullscreen();
        } else if (args == QLatin1StringView("false") && FullScreenActive) {
            LeaveFullScreen();
        }
    } else if (command == QLatin1StringView("exec")) {
        StartProgram(args);
    }
}
