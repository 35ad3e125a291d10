/*
 * Forks a child that takes the named lock, reports over one pipe whether it got it, then blocks on
 * a second pipe whose write end the parent keeps in release_. Closing that end lets the child
 * unlock and exit, while kill() ends it with SIGKILL still holding the lock. Both paths reap the
 * child and reset pid_ and release_ to -1, so a second call does nothing.
 */
#include "tests/support/LockHolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/NamedLock.h"

namespace testsupport {

LockHolder::LockHolder(const std::string& lockName, std::chrono::milliseconds wait) {
    int ready[2], release[2];
    // Not inherited by programs the test starts meanwhile: one holding the release end would
    // keep the child (and the lock) past letGo().
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (::pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        platform::NamedLock lock;
        const char taken = lock.acquire(lockName, wait) == platform::NamedLock::Wait::Taken;
        (void)!::write(ready[1], &taken, 1);
        char c;
        // The child closed its own write end above, so this loop ends at end-of-file as soon as
        // the parent closes release_.
        while (::read(release[0], &c, 1) > 0) {
        }
        lock.release();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char taken = 0;
    // False when the child reported failure or ended before writing its byte.
    const bool got = ::read(ready[0], &taken, 1) == 1 && taken;
    ::close(ready[0]);
    if (!got) {
        kill();
        throw std::runtime_error("the lock holder could not take the lock");
    }
}

LockHolder::~LockHolder() { letGo(); }

void LockHolder::letGo() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    reap();
}

void LockHolder::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    reap();
}

void LockHolder::reap() {
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

}  // namespace testsupport
