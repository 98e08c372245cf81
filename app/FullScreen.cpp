#include "FullScreen.h"

#include "Screen.h"
#include "Unit1.h"

bool FullScreenActive = false;
int SavedTop = 0;
int SavedLeft = 0;
TBorderStyle SavedBorderStyle = bsSizeable;
int SavedClientWidth = 0;
int SavedClientHeight = 0;

void ResetFullScreen() {
    FullScreenActive = false;
}

// The window covers the primary monitor without a border. The caller knows the mode is off: the
// geometry saved here is what leaving the mode returns to.
void TForm1::goFullscreen() {
    SavedTop = Top();
    SavedLeft = Left();
    SavedBorderStyle = BorderStyle();
    SavedClientWidth = ClientWidth();
    SavedClientHeight = ClientHeight();
    FullScreenActive = true;

    SetClientWidth(Screen().Width());
    SetClientHeight(Screen().Height());
    // The primary monitor's corner: the desktop's origin unless monitors are arranged around it.
    SetTop(Screen().PrimaryTop());
    SetLeft(Screen().PrimaryLeft());
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    Repaint();
}

void LeaveFullScreen() {
    Form1->SetTop(SavedTop);
    Form1->SetLeft(SavedLeft);
    Form1->SetBorderStyle(SavedBorderStyle);
    Form1->SetWindowState(wsNormal);
    Form1->SetClientWidth(SavedClientWidth);
    Form1->SetClientHeight(SavedClientHeight);
    FullScreenActive = false;
    Form1->Repaint();
}
