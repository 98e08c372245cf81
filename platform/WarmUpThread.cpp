#include "WarmUpThread.h"

#include <system_error>

WarmUpThread::WarmUpThread(void (*work)()) {
    try {
        thread_ = std::thread(work);
    } catch (const std::system_error&) {
    }
}

WarmUpThread::~WarmUpThread() {
    if (thread_.joinable()) thread_.join();
}
