#include "WarmUpThread.h"

#include <system_error>

WarmUpThread::WarmUpThread(void (*work)()) {
    try {
        thread_ = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to spare: the work waits for whoever first needs it.
    }
}

WarmUpThread::~WarmUpThread() {
    if (thread_.joinable()) thread_.join();
}
