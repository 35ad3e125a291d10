#pragma once
// A whole program run as a failing machine treats it, seen from outside through its system
// calls (ptrace): killed right after its n-th change to the files of some folders, or run
// on a file system without nameless files (O_TMPFILE refused as such a file system refuses
// it). The program itself is the real one, unchanged; the tracer stops it at the kernel's
// boundary, so no line of it runs after the kill point.
//
// A change is every successful system call that writes into a file of a watched folder or
// flushes, truncates, creates, names, renames or removes one there (a folder's own flush
// included), counted over all the program's threads in the order they ended.
//
//     TraceRules rules{.watched = {folder}, .killAfterChange = 3};
//     const TracedEnd end = runTraced(exe, args, [] {}, rules);

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct TraceRules {
    std::vector<std::string> watched;  // folders whose files' changes count
    int killAfterChange = 0;           // 0: never killed
    bool namelessFiles = true;         // false: O_TMPFILE fails with EOPNOTSUPP
};

struct TracedEnd {
    bool started = false;
    bool killed = false;  // stopped by SIGKILL right after change killAfterChange
    int exitCode = -1;    // otherwise its exit status (-1: it did not exit normally)
    int changes = 0;      // the changes seen up to its end
};

// Whether this machine lets a test trace its children; why not in `why`.
bool tracingAvailable(std::string* why);

// Starts `exe` with `args` in a child that first runs `inChild` (for instance to become
// another user), traces it as `rules` say and waits for its end.
TracedEnd runTraced(const std::string& exe, const std::vector<std::string>& args, const std::function<void()>& inChild,
                    const TraceRules& rules);

}  // namespace testsupport
