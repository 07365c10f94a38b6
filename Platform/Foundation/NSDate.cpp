/*
 * Supplies the current time from the system clock, or from a pinned start plus the time the run
 * loop has advanced since pinning. The pin state is shared by the functions here and guarded by
 * one mutex.
 */
#include "Platform/Foundation/NSDate.h"

#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {
std::mutex g_dateMutex;
bool g_pinned = false;
double g_pinnedSeconds = 0;
double g_loopAnchor = 0;
} // namespace

NSDate NSDate::now() {
    {
        std::lock_guard lock(g_dateMutex);
        if (g_pinned) {
            const double loopNow = RunLoop::main().now();
            // Pinned at 1000 with the loop at 50, a loop time of 110 gives 1060.
            if (loopNow < g_loopAnchor) g_loopAnchor = loopNow; // the loop was reset: keep the pinned day
            return NSDate(g_pinnedSeconds + (loopNow - g_loopAnchor));
        }
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return NSDate(std::chrono::duration<double>(since).count());
}

void NSDate::setNowForTesting(NSDate date) {
    std::lock_guard lock(g_dateMutex);
    g_pinned = true;
    g_pinnedSeconds = date.seconds_;
    g_loopAnchor = RunLoop::main().now();
}

void NSDate::clearNowForTesting() {
    std::lock_guard lock(g_dateMutex);
    g_pinned = false;
}
