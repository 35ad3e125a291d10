#include "platform/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

namespace platform {

NamedLock::~NamedLock() { release(); }

std::string NamedLock::pathFor(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    return "/dev/shm/" + name;
}

NamedLock::Wait NamedLock::acquire(const std::string& name, std::chrono::milliseconds timeout) {
    release();
    const std::string path = pathFor(name);
    if (path.empty()) return Wait::Failed;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Wait::Failed;
    fd_ = fd;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            owned_ = true;
            return Wait::Taken;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            release();
            return Wait::Failed;
        }
        const auto now = Clock::now();
        if (now >= deadline) return Wait::TimedOut;  // the file stays open until release()
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        std::this_thread::sleep_for(std::min(pause, left.count() > 0 ? left : std::chrono::milliseconds(1)));
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

void NamedLock::release() {
    if (fd_ >= 0) {
        // flock belongs to the open file: unlocking a file we never locked would be a no-op,
        // but say so plainly: only the owner unlocks.
        if (owned_) ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    fd_ = -1;
    owned_ = false;
}

}  // namespace platform
