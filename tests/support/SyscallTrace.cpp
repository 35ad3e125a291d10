/*
 * Runs a program under ptrace and inspects each system call at its entry and exit. runTraced forks
 * a child that asks to be traced, runs `inChild` and execs. After the first stop it sets the trace
 * options and hands the child to Tracer, whose loop waits on the program and every thread it
 * clones. At each entry a call is classified as a change to a watched folder, as a refused
 * O_TMPFILE open, or as neither, and kept in calls_ until that thread's exit. At the exit,
 * successful changes are counted and the program gets SIGKILL when the count reaches
 * killAfterChange. tracingAvailable probes whether a forked child can be traced at all.
 */
#include "tests/support/SyscallTrace.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace testsupport {

namespace {

#if defined(__x86_64__)
// The syscall numbers and the register layout used below are x86-64's; elsewhere tracingAvailable
// reports false.
constexpr bool kSupported = true;
#else
constexpr bool kSupported = false;
#endif

// With PTRACE_O_TRACESYSGOOD, syscall stops report SIGTRAP with bit 0x80 set, which tells them
// apart from a real SIGTRAP.
constexpr int kSyscallStop = SIGTRAP | 0x80;  // PTRACE_O_TRACESYSGOOD

// Every bit of O_TMPFILE must be present, so a plain O_DIRECTORY open does not count.
bool isTmpFile(std::uint64_t flags) { return (flags & O_TMPFILE) == O_TMPFILE; }
// An open is a change only when it may create, truncate or make a nameless file; a plain read or
// write open is not.
bool changesByOpen(std::uint64_t flags) { return (flags & (O_CREAT | O_TRUNC)) != 0 || isTmpFile(flags); }

// An empty string on error, for instance a descriptor closed meanwhile; an empty path never
// matches a watched folder.
std::string linkTarget(const std::string& link) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    return ec ? std::string() : target.string();
}

// What one system call of a traced thread does to the files.
struct Call {
    bool changes = false;  // it changes a watched folder's files, if it succeeds
    bool refused = false;  // a nameless file asked for where there are none
};

// Keeps the per-thread state of one traced program, from its first stop until it ends.
class Tracer {
public:
    // Watched folders are made canonical so they compare with the resolved absolute targets of
    // /proc links. Trailing slashes are stripped ("/w/" becomes "/w", "/" stays). The program goes
    // into seen_ so that a later SIGSTOP sent to it is passed on instead of being swallowed as a
    // new thread's first stop.
    Tracer(pid_t program, const TraceRules& rules) : program_(program), rules_(rules) {
        seen_.insert(program);
        for (const std::string& folder : rules.watched) {
            std::error_code ec;
            std::string canonical = std::filesystem::weakly_canonical(folder, ec).string();
            if (ec) canonical = folder;
            while (canonical.size() > 1 && canonical.back() == '/')
                canonical.pop_back();
            watched_.push_back(canonical);
        }
    }

    TracedEnd run() {
        TracedEnd end;
        end.started = true;
        for (;;) {
            int status = 0;
            // __WALL with -1 collects the stops of the program and of every thread it cloned.
            const pid_t tid = ::waitpid(-1, &status, __WALL);
            if (tid < 0) {
                if (errno == EINTR) continue;
                // Any other failure, such as no traced child left, ends the loop.
                break;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                // A dead thread's pending call is dropped; only the program's own end stops the
                // loop.
                calls_.erase(tid);
                if (tid != program_) continue;
                // A program killed by a signal, including the tracer's SIGKILL, keeps exitCode -1.
                if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
                break;
            }
            if (!WIFSTOPPED(status)) continue;
            // Every stop resumes with PTRACE_SYSCALL, so the thread stops again at its next entry
            // or exit.
            resume(tid, stopped(tid, status));
        }
        end.killed = killed_;
        end.changes = changes_;
        return end;
    }

private:
    // Handles a stop; the signal to pass on when the thread goes on.
    int stopped(pid_t tid, int status) {
        // Syscall stops and event stops carry no signal to deliver, so they return 0; any other
        // signal goes on to the thread.
        const int signal = WSTOPSIG(status);
        const bool firstStop = seen_.insert(tid).second;
        if (signal == kSyscallStop) {
            syscallStop(tid);
            return 0;
        }
        // A non-zero high part of the status marks a PTRACE_EVENT stop.
        if (status >> 16 != 0) return 0;               // a clone or exec event
        if (signal == SIGSTOP && firstStop) return 0;  // a new thread's first stop
        return signal;
    }

    void resume(pid_t tid, int signal) {
        ::ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }

    void syscallStop(pid_t tid) {
        // PTRACE_GET_SYSCALL_INFO tells entry from exit; anything else, or a failed query, is
        // ignored.
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info) <= 0) return;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const Call call = classify(tid, info.entry.nr, info.entry.args);
            calls_[tid] = call;
            // The number -1 makes the kernel skip the call entirely.
            if (call.refused) setSyscallRegister(tid, true, -1);
            return;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT) return;
        const auto it = calls_.find(tid);
        // An exit with no recorded entry has nothing to count.
        if (it == calls_.end()) return;
        const Call call = it->second;
        calls_.erase(it);
        if (call.refused) {
            // The skipped call's result becomes -EOPNOTSUPP, as on a file system without
            // O_TMPFILE.
            setSyscallRegister(tid, false, -EOPNOTSUPP);
        } else if (call.changes && !info.exit.is_error && !killed_) {
            // Only successful changes count, and none after the kill. A killAfterChange of 0 never
            // matches, since the count is at least 1 here. With 3, the third successful change
            // sends SIGKILL while its thread is still held at the exit stop.
            if (++changes_ == rules_.killAfterChange) {
                killed_ = true;
                ::kill(program_, SIGKILL);
            }
        }
    }

    // At the entry, the call's number (-1: none, the kernel skips it); at the exit, its result.
    static void setSyscallRegister(pid_t tid, bool entry, long value) {
#if defined(__x86_64__)
        // orig_rax holds the call number at entry and rax the result at exit; if reading the
        // registers fails, nothing is changed.
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0) return;
        (entry ? regs.orig_rax : regs.rax) = static_cast<unsigned long long>(value);
        ::ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
#else
        (void)tid, (void)entry, (void)value;
#endif
    }

    // fd(i) resolves argument i as a descriptor, at(d, p) resolves path p against descriptor d,
    // and plain(p) resolves it against the working folder. copy_file_range's argument 2 is its
    // output descriptor. A rename or link counts when either its old or its new path is watched.
    Call classify(pid_t tid, std::uint64_t nr, const std::uint64_t* a) {
        Call call;
        const auto fd = [&](int i) { return inWatched(fdPath(tid, static_cast<int>(a[i]))); };
        const auto at = [&](int dir, int path) { return inWatched(pathAt(tid, static_cast<int>(a[dir]), a[path])); };
        const auto plain = [&](int path) { return inWatched(pathAt(tid, AT_FDCWD, a[path])); };
        switch (nr) {
#if defined(__x86_64__)
            case SYS_write:
            case SYS_pwrite64:
            case SYS_writev:
            case SYS_pwritev:
            case SYS_pwritev2:
            case SYS_fsync:
            case SYS_fdatasync:
            case SYS_ftruncate:
            case SYS_fallocate:
            case SYS_fchmod:
            case SYS_fchown:
            case SYS_sendfile: call.changes = fd(0); break;
            case SYS_copy_file_range: call.changes = fd(2); break;
            case SYS_open:
                // The refusal does not depend on the folder: every O_TMPFILE open is refused when
                // namelessFiles is false.
                call.refused = !rules_.namelessFiles && isTmpFile(a[1]);
                call.changes = changesByOpen(a[1]) && plain(0);
                break;
            case SYS_openat:
                call.refused = !rules_.namelessFiles && isTmpFile(a[2]);
                call.changes = changesByOpen(a[2]) && at(0, 1);
                break;
            case SYS_creat:
            case SYS_unlink:
            case SYS_mkdir:
            case SYS_rmdir: call.changes = plain(0); break;
            case SYS_rename:
            case SYS_link: call.changes = plain(0) || plain(1); break;
            case SYS_unlinkat:
            case SYS_mkdirat: call.changes = at(0, 1); break;
            case SYS_renameat:
            case SYS_renameat2:
            case SYS_linkat: call.changes = at(0, 1) || at(2, 3); break;
#endif
            default: break;
        }
        return call;
    }

    // The match stops at a path component, so "/a/b" covers "/a/b" and "/a/b/c" but not "/a/bc".
    bool inWatched(const std::string& path) const {
        for (const std::string& folder : watched_) {
            // The folder itself (made, flushed) or a file in it.
            if (path.compare(0, folder.size(), folder) == 0 &&
                (path.size() == folder.size() || path[folder.size()] == '/'))
                return true;
        }
        return false;
    }

    static std::string fdPath(pid_t tid, int fd) {
        return linkTarget("/proc/" + std::to_string(tid) + "/fd/" + std::to_string(fd));
    }

    // A path argument, made whole against its folder descriptor (or the working folder).
    static std::string pathAt(pid_t tid, int dirFd, std::uint64_t address) {
        const std::string path = peekString(tid, address);
        // Empty or absolute paths are taken as they stand; a relative path is joined to the
        // folder's link target, so cwd "/w" and "f" give "/w/f".
        if (path.empty() || path[0] == '/') return path;
        const std::string base =
            dirFd == AT_FDCWD ? linkTarget("/proc/" + std::to_string(tid) + "/cwd") : fdPath(tid, dirFd);
        return base + "/" + path;
    }

    static std::string peekString(pid_t tid, std::uint64_t address) {
        std::string s;
        // Reads one word at a time until a NUL byte, up to 4096 bytes. errno is cleared first
        // because PEEKDATA returns the data itself, and -1 may be a valid word.
        while (s.size() < 4096) {
            errno = 0;
            const long word = ::ptrace(PTRACE_PEEKDATA, tid, reinterpret_cast<void*>(address + s.size()), nullptr);
            if (errno != 0) break;
            const auto* bytes = reinterpret_cast<const char*>(&word);
            for (std::size_t i = 0; i < sizeof word; ++i) {
                if (bytes[i] == '\0') return s;
                s += bytes[i];
            }
        }
        return s;
    }

    pid_t program_;
    const TraceRules& rules_;
    std::vector<std::string> watched_;
    // Threads that have stopped at least once, which tells a new thread's first SIGSTOP from later
    // ones.
    std::set<pid_t> seen_;
    std::map<pid_t, Call> calls_;  // each thread's call between its entry and exit
    int changes_ = 0;
    bool killed_ = false;
};

}  // namespace

// Probes by forking a child that asks to be traced and stops itself. Only if the parent sees that
// stop is tracing allowed. The child is then killed and reaped; if PTRACE_TRACEME fails, the child
// exits 1 without stopping.
bool tracingAvailable(std::string* why) {
    if (!kSupported) {
        if (why) *why = "the tracer knows the system calls of x86-64 only";
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        if (why) *why = "cannot start a child";
        return false;
    }
    if (child == 0) ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && ::raise(SIGSTOP) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool traced = WIFSTOPPED(status);
    if (traced) {
        // A stop under the tracer: the child may be traced.
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!traced && why) *why = "this machine does not let a test trace its children (ptrace)";
    return traced;
}

TracedEnd runTraced(const std::string& exe, const std::vector<std::string>& args, const std::function<void()>& inChild,
                    const TraceRules& rules) {
    // argv is built before fork, so the child only calls execv with it.
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A leak check stops the threads through ptrace, which a traced program cannot.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // ":detect_leaks=0" is appended after any options already set, so it takes precedence over an
    // earlier detect_leaks.
    const std::string sanitizerOptions = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";

    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        // A failed PTRACE_TRACEME (125) or execv (126) ends the child without a stop, so the
        // parent returns a TracedEnd with started false.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        ::setenv("ASAN_OPTIONS", sanitizerOptions.c_str(), 1);
        inChild();
        ::execv(exe.c_str(), argv.data());
        ::_exit(126);
    }
    // The first stop is the program's start (the trap after execv).
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a stop means execv succeeded. TRACECLONE puts new threads under the tracer, TRACEEXEC
    // reports execs as events, and EXITKILL kills the program if this process dies.
    if (!WIFSTOPPED(status)) return {};
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE |
                                                       PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL)));
    // The tracer is built before the program is resumed, so its first syscall stop is already
    // handled.
    Tracer tracer(child, rules);
    ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    return tracer.run();
}

}  // namespace testsupport
