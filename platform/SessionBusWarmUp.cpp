#include "SessionBusWarmUp.h"

#include <QDBusConnection>

#include <system_error>

SessionBusWarmUp::SessionBusWarmUp() {
    try {
        thread_ = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
        // No thread to spare: the window's first show connects, as it always did.
    }
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable()) thread_.join();
}
