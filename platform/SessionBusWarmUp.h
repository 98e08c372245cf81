#pragma once
// The connection to the desktop's session bus, made on a thread of its own while the form is
// built.
//
// Qt's accessibility bridge asks for that connection when the window first shows and waits for
// it. Without a session bus the bus library first tries to launch one, forking this process to do
// it, which costs more the more the process holds by then (2 ms at the window's first show
// here). Started right after the application object, the same connection is ready, or known to
// be missing, by the time the window shows; whoever asks later gets the same one.
#include "WarmUpThread.h"

class SessionBusWarmUp : public WarmUpThread {
public:
    // Needs the application object.
    SessionBusWarmUp();
};
