#pragma once
// Full-screen mode of the main window: its flag and the geometry saved on entering it.
#include "Form.h"

extern bool FullScreenActive;
extern int SavedTop;
extern int SavedLeft;
extern TBorderStyle SavedBorderStyle;
extern int SavedClientWidth;
extern int SavedClientHeight;

// The start-up reset: the mode is off.
void ResetFullScreen();
// Restores the geometry saved by TForm1::goFullscreen; only while the mode is on.
void LeaveFullScreen();
