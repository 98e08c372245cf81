#pragma once
// The system's font configuration, read on a thread of its own while the application starts.
//
// Reading it (fontconfig's configuration files and caches, about 6 ms) is most of what the first
// line of text a window shows costs, and nothing needs it before the movie's first text. Qt's
// own start (the display connection, its plugins) takes longer than that, so the two run side by
// side instead of one after the other.
#include "WarmUpThread.h"

class FontWarmUp : public WarmUpThread {
public:
    FontWarmUp();
};
