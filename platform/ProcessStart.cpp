#include "platform/ProcessStart.h"

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>

extern char** environ;

namespace platform {

namespace {

// Children we started and have not collected yet; only these are ever waited for, so
// children started by other parts of the program keep their own waits.
std::mutex startedMutex;
std::vector<pid_t> startedPids;

// Children a later start collected before anyone waited for them, with their wait status:
// a wait for one of them still gives its end. The latest ones only, for children nobody
// waits for must not pile up.
struct EndedChild {
    pid_t pid;
    int status;
};
constexpr std::size_t kKeptEnds = 256;
std::deque<EndedChild> endedChildren;

void forgetEnded(pid_t pid) {
    std::erase_if(endedChildren, [pid](const EndedChild& e) { return e.pid == pid; });
}

void collectEnded() {
    std::lock_guard<std::mutex> g(startedMutex);
    std::erase_if(startedPids, [](pid_t p) {
        int status = 0;
        const pid_t r = ::waitpid(p, &status, WNOHANG);
        if (r == p) {
            endedChildren.push_back({p, status});
            if (endedChildren.size() > kKeptEnds) endedChildren.pop_front();
        }
        return r == p || (r < 0 && errno == ECHILD);
    });
}

int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ProcessStart startProcess(const std::string& program, const std::vector<std::string>& args) {
    collectEnded();
    ProcessStart result;

    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child starts with default signal handling and an empty mask, whatever ours are.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        result.error = rc;
        result.message = std::strerror(rc);
        return result;
    }
    {
        std::lock_guard<std::mutex> g(startedMutex);
        // The number of a child collected long ago is this new child's now.
        forgetEnded(pid);
        startedPids.push_back(pid);
    }
    result.started = true;
    result.pid = pid;
    return result;
}

int waitForProcess(pid_t pid) {
    {
        std::lock_guard<std::mutex> g(startedMutex);
        const auto it = std::find(startedPids.begin(), startedPids.end(), pid);
        if (it == startedPids.end()) {
            // Collected already by a later start: its end was kept.
            const auto ended = std::find_if(endedChildren.begin(), endedChildren.end(),
                                            [pid](const EndedChild& e) { return e.pid == pid; });
            if (pid <= 0 || ended == endedChildren.end()) return -1;
            const int status = ended->status;
            endedChildren.erase(ended);
            return exitStatusOf(status);
        }
        startedPids.erase(it);
    }
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? exitStatusOf(status) : -1;
}

bool isChildRunning(pid_t pid) {
    std::lock_guard<std::mutex> g(startedMutex);
    const auto it = std::find(startedPids.begin(), startedPids.end(), pid);
    if (pid <= 0 || it == startedPids.end()) return false;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return true;
    startedPids.erase(it);  // ended (now collected), or not ours to wait for
    return false;
}

int openProcessExitWatch(pid_t pid) {
    if (pid <= 0) return -1;
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

bool processExists(long pid) {
    if (pid <= 0 || pid >= kMaxProcessId) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace platform
