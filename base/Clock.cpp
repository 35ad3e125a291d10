/*
 * Holds the process-wide clock behind a mutex: currentClock creates a SystemClock on first use,
 * and setCurrentClock replaces it, for example with a FixedClock.
 */
#include "base/Clock.h"

#include "base/DayDate.h"

#include <mutex>

namespace base {
namespace {
std::mutex gClockMutex;
std::shared_ptr<const Clock> gClock;
}  // namespace

double SystemClock::now() const { return nowDayCount(); }

const Clock& currentClock() {
    std::lock_guard<std::mutex> lock(gClockMutex);
    if (!gClock) gClock = std::make_shared<SystemClock>();
    return *gClock;
}

void setCurrentClock(std::shared_ptr<const Clock> clock) {
    std::lock_guard<std::mutex> lock(gClockMutex);
    gClock = std::move(clock);
}

}  // namespace base
