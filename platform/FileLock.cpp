/*
 * lockExclusive polls a non-blocking flock against a steady-clock deadline. FolderLock opens the
 * folder itself and keeps that descriptor only while it holds the lock.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {

LockWait lockExclusive(int fd, std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // EWOULDBLOCK means another open file description holds the lock; any other errno except
        // EINTR ends the wait as Failed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockWait::Taken;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockWait::Failed;
        const auto now = Clock::now();
        if (now >= deadline) return LockWait::TimedOut;
        // flock has no timed wait: short pauses, growing to 10 ms, never past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The pause doubles while it is below 10 ms, so the sleeps run 1, 2, 4, 8, then 16 ms. The
        // clamp cuts each sleep to the time left, but never below 1 ms.
        std::this_thread::sleep_for(std::clamp(left, std::chrono::milliseconds(1), pause));
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

LockWait FolderLock::lock(const std::string& folder, std::chrono::milliseconds bound) {
    unlock();
    int fd;
    do {
        // An empty folder name locks the current directory.
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return LockWait::Failed;
    const LockWait w = lockExclusive(fd, bound);
    if (w == LockWait::Taken)
        fd_ = fd;
    else
        ::close(fd);
    return w;
}

void FolderLock::unlock() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
