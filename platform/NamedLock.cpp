#include "platform/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

#include "platform/FileLock.h"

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

    switch (lockExclusive(fd_, timeout)) {
        case LockWait::Taken: owned_ = true; return Wait::Taken;
        case LockWait::TimedOut: return Wait::TimedOut;  // the file stays open until release()
        case LockWait::Failed: break;
    }
    release();
    return Wait::Failed;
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
