#pragma once
// Work the program needs soon, started on a thread of its own so that it runs beside the
// program's start instead of in its way. Without a thread to spare, whoever first needs the work
// does it, as without this.
#include <thread>

class WarmUpThread {
public:
    explicit WarmUpThread(void (*work)());
    // Waits for the thread, which has long ended by the time the program does.
    ~WarmUpThread();
    WarmUpThread(const WarmUpThread&) = delete;
    WarmUpThread& operator=(const WarmUpThread&) = delete;

private:
    std::thread thread_;
};
