/*
 * Hands a paint call to a pool job and blocks on a semaphore until it ends, or calls it directly
 * when no job can start.
 */
#include "qt/PoolThreadPainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <exception>

namespace swfqt {

void paintOnPoolThread(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    const bool started = pool->tryStart([&] {
        try {
            paint();
        } catch (...) {
            // Kept for the waiting caller, so that release below runs after a failure too.
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        paint();
        return;
    }
    done.acquire();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace swfqt
