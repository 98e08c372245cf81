#pragma once
// The per-copy window settings: string table entries 1 to 8, applied to the main window at start.

// Applies entries 1 to 8 to Form1 and the application object, in their fixed order.
void ApplyConfiguration();
