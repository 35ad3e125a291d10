/*
 * Forks a child in which the file-replacement step hook raises SIGKILL or SIGSTOP at one chosen
 * step, or in which a file-size limit holds. The parent waits and turns the wait status into a
 * StepRun or a return code. The step globals are set only in the child, after fork, so the
 * parent's copies never change. forEachKillPoint calls runKilledAfterStep with rising steps until
 * the work outlives the kill point.
 */
#include "tests/support/InterruptedWrites.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/SafeFileReplace.h"

namespace testsupport {

namespace {

// Set only inside the forked child; the hooks raise the signal when the reported step equals it
// exactly.
int killAtStep = 0;

void killAtTheStep(int step) {
    if (step == killAtStep) ::raise(SIGKILL);
}

int stopAtStep = 0;

void stopAtTheStep(int step) {
    if (step == stopAtStep) ::raise(SIGSTOP);
}

// Waits for a child; -signal when it was killed, its exit code when it exited.
int waitChild(pid_t child) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(child, &status, 0);
    } while (r < 0 && errno == EINTR);
    // -1000 covers a failed wait or a status that is neither an exit nor a signal; it cannot be
    // taken for -signal or an exit code 0..255.
    if (r != child) return -1000;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

// The child never returns into the test: it ends with _exit, so no test code runs twice.
pid_t forkWork(const std::function<void()>& setUp, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        setUp();
        // 99 is returned only if work neither returns nor throws, 98 when it throws, and 97 is
        // used by set-up failures, so work's own codes should avoid these.
        int rc = 99;
        try {
            rc = work();
        } catch (...) {
            rc = 98;
        }
        ::_exit(rc);
    }
    return child;
}

}  // namespace

StepRun runKilledAfterStep(int step, const std::function<int()>& work) {
    const pid_t child = forkWork(
        [step] {
            killAtStep = step;
            platform::replace_test_hooks::setStepHook(killAtTheStep);
        },
        work);
    StepRun run;
    // A failed fork leaves the defaults: not killed, exitCode -1.
    if (child <= 0) return run;
    const int end = waitChild(child);
    run.killed = end == -SIGKILL;
    // Death by any other signal, or -1000, keeps exitCode at -1.
    if (end >= 0) run.exitCode = end;
    return run;
}

StoppedWrite::StoppedWrite(int step, const std::function<int()>& work) {
    child_ = forkWork(
        [step] {
            stopAtStep = step;
            platform::replace_test_hooks::setStepHook(stopAtTheStep);
        },
        work);
    if (child_ <= 0) return;
    int status = 0;
    pid_t r;
    do {
        // WUNTRACED makes waitpid return when the child stops, not only when it ends.
        r = ::waitpid(child_, &status, WUNTRACED);
    } while (r < 0 && errno == EINTR);
    stopped_ = r == child_ && WIFSTOPPED(status);
    // A child that ended before the step has already been reaped; clearing child_ keeps the
    // destructor from signalling a pid that may be reused.
    if (!stopped_) child_ = -1;  // ended (collected), or lost
}

StoppedWrite::~StoppedWrite() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    // SIGKILL also ends a stopped process; the wait reaps it.
    waitChild(child_);
}

int StoppedWrite::resume() {
    if (child_ <= 0) return -1;
    ::kill(child_, SIGCONT);
    const int end = waitChild(child_);
    // The child is reaped, so the destructor does nothing afterwards.
    child_ = -1;
    return end < 0 ? -1 : end;
}

int forEachKillPoint(const std::function<int()>& work, const std::function<bool(int, const StepRun&)>& check,
                     int limit) {
    for (int step = 1; step <= limit; ++step) {
        const StepRun run = runKilledAfterStep(step, work);
        // Returns the number of fully checked kill points: with work of three steps, steps 1 to 3
        // are killed and step 4 is not, giving 3; a check failing at step 2 gives 1.
        if (!check(step, run) || !run.killed) return step - 1;
    }
    // Reaching the limit returns it even though the work may have further steps.
    return limit;
}

int runUnderFileSizeLimit(std::uint64_t bytes, const std::function<int()>& work) {
    const pid_t child = forkWork(
        [bytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, so the work cannot raise its own limit.
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(97);
        },
        work);
    if (child <= 0) return -1;
    const int end = waitChild(child);
    return end < 0 ? -1 : end;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    // An unreadable folder gives an empty list.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    // readdir gives no defined order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
