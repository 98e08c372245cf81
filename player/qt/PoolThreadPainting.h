#pragma once
// Painting a frame on one thread of Qt's pool.
//
// Qt's raster engine hands a fill of more than about a hundred spans to the threads of its global
// pool, unless the painting thread is one of them. A movie frame is hundreds of small fills, and
// the hand-offs and wake-ups cost more than the fills: 40 turning gradient ellipses took three
// times the CPU. Painting inside one job of that pool keeps each fill on the thread that asked.
#include <functional>

namespace swfqt {

// Runs `paint` on a thread of Qt's global pool while the caller waits, so the painting owns
// whatever it touches for the time. Runs it right here when this thread is already the pool's
// or no thread of the pool is free. What `paint` throws reaches the caller.
void paintOnPoolThread(const std::function<void()>& paint);

}  // namespace swfqt
