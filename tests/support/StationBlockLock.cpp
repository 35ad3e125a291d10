/*
 * Takes the named station-block lock, first without waiting; if another process holds it, runs the
 * callback and waits up to kLongestWait, then throws unless the lock was taken.
 */
#include "tests/support/StationBlockLock.h"

#include <stdexcept>

namespace testsupport {

StationBlockLock::StationBlockLock(const std::function<void()>& whileWaiting) {
    using Wait = platform::NamedLock::Wait;
    Wait got = lock_.acquire(kStationBlockLockName, std::chrono::milliseconds(0));
    if (got == Wait::TimedOut) {
        // The callback runs only when the first try timed out, before the long wait begins.
        if (whileWaiting) whileWaiting();
        got = lock_.acquire(kStationBlockLockName, kLongestWait);
    }
    if (got == Wait::TimedOut) throw std::runtime_error("the station block stayed in use by another process");
    // Any result other than Taken, beyond a timeout, is reported as a lock that cannot be taken.
    if (got != Wait::Taken) throw std::runtime_error("the station block's lock cannot be taken");
}

}  // namespace testsupport
