/*
 * Waits for a child by polling a process descriptor up to the bound, then reaps it with waitpid.
 * When the wait ends without readiness, including when the descriptor cannot be opened, the child
 * is killed and reaped and -2 is returned.
 */
#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace testsupport {

int waitBounded(pid_t pid, std::chrono::milliseconds bound) {
    if (pid <= 0) return -1;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, static_cast<int>(bound.count()));
        } while (ready < 0 && errno == EINTR);
        ended = ready > 0;
        ::close(pidfd);
    }
    int status = 0;
    if (!ended) {
        ::kill(pid, SIGKILL);
        // Reaping after SIGKILL leaves no zombie behind; an EINTR restarts the wait.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return -2;
    }
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A waitpid that reaps some other process or fails counts as an abnormal end.
    if (got != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
