#include "FullScreen.h"

#include "Unit1.h"

bool FullScreenActive = false;
int SavedTop = 0;
int SavedLeft = 0;
TBorderStyle SavedBorderStyle = bsSizeable;
int SavedClientWidth = 0;
int SavedClientHeight = 0;

void ResetFullScreen() { FullScreenActive = false; }

void TForm1::goFullscreen() {}

void LeaveFullScreen() {}
