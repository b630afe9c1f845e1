/*
 * Retries requests that answered busy, and keeps the single process-wide write observer under a
 * mutex.
 */
#include "OrvTermListBase.h"

#include <OrvThread.h>

namespace orv {

int retryWhileBusy(const std::function<int()> &attempt, int pauseMs)
{
    // With kMaxBusyTries at 100, the hundredth busy answer is returned as is, after at most 99
    // pauses.
    for (int tries = 1;; ++tries) {
        const int result = attempt();
        if (result != RequestBusy || tries >= kMaxBusyTries)
            return result;
        sleepMs(pauseMs);
    }
}

namespace {
std::mutex g_observerMutex;
WriteObserver g_observer; // under g_observerMutex
} // namespace

void setWriteObserver(WriteObserver observer)
{
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = std::move(observer);
}

std::function<void(int)> writeStarting(RequestKind kind)
{
    // Copied under the lock and called outside it, so the observer may call setWriteObserver
    // itself.
    WriteObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_observer;
    }
    return observer ? observer(kind) : nullptr;
}

} // namespace orv
