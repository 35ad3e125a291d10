#pragma once
// Starting another program: posix_spawn of an executable with an argument vector, never
// through a shell, so no argument is ever interpreted. The start's result is checked.

#include <sys/types.h>
#include <string>
#include <vector>

namespace platform {

struct ProcessStart {
    bool started = false;
    pid_t pid = 0;
    int error = 0;        // errno of the failed start
    std::string message;  // its text, for a journal or a box
};

// Starts `program` (a path, not searched on PATH) with the given arguments, which follow
// the program path (argv[0], added here), and the current environment. Does not wait. Children started earlier that
// have ended are collected first, so none is left behind as a zombie; their ends are kept
// for waitForProcess (the latest 256).
ProcessStart startProcess(const std::string& program, const std::vector<std::string>& args);

// Waits for a process this program started and gives its exit status, also when a later
// start collected it already; -1 when it did not exit normally or is not ours.
int waitForProcess(pid_t pid);

// Whether a process this program started still runs. One that has ended is collected here
// (a zombie has ended); a number that is no child of ours (never started here, or already
// collected, so perhaps another process by now) is not the process we started: false.
bool isChildRunning(pid_t pid);

// A descriptor that becomes readable when the process `pid` ends (a pidfd), for an event
// loop to watch; -1 when the system gives none. The caller closes it.
int openProcessExitWatch(pid_t pid);

// The largest number the system gives a process (PID_MAX_LIMIT); larger numbers are no
// process's.
inline constexpr long kMaxProcessId = 4194304;
// Whether a process of that number exists (possibly another user's).
bool processExists(long pid);

}  // namespace platform
