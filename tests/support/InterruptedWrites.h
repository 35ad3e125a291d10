#pragma once
// Writes that fail half-way, as an operator's machine fails them: a process killed right
// after any step of a file replacement, or a file system that takes no more bytes (a
// file-size limit). Each runs the work in a forked child, so the test process survives.
//
//     testsupport::forEachKillPoint([&] { return save(path) ? 0 : 1; },
//                                   [&](int step, const StepRun& run) { return oldOrNew(path); });

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// How a child that ran the work ended.
struct StepRun {
    bool killed = false;  // stopped at the kill point
    int exitCode = -1;    // otherwise work()'s result (-1: it did not end normally)
};

// Runs `work` in a forked child whose file replacements are stopped by SIGKILL right after
// their step `step` (every write, flush, naming and rename counts, over all replacements of
// the child).
StepRun runKilledAfterStep(int step, const std::function<int()>& work);

// `work` in a forked child held still (SIGSTOP) right after its replacement step `step`: a
// writer that is alive half-way, for as long as the object lives or until resume(). Ended
// by SIGKILL when dropped without resume().
class StoppedWrite {
public:
    StoppedWrite(int step, const std::function<int()>& work);
    ~StoppedWrite();
    StoppedWrite(const StoppedWrite&) = delete;
    StoppedWrite& operator=(const StoppedWrite&) = delete;

    // Whether the child stopped at the step (false: it ended before it).
    bool stopped() const { return stopped_; }
    // Lets it go on and waits for its end: work()'s result, or -1.
    int resume();

private:
    int child_ = -1;
    bool stopped_ = false;
};

// For step = 1, 2, ... runs `work` killed after that step and calls `check(step, run)`,
// until the work ends before the kill point (the last call) or `check` returns false.
// Returns the number of kill points seen; `limit` bounds them.
int forEachKillPoint(const std::function<int()>& work, const std::function<bool(int step, const StepRun& run)>& check,
                     int limit = 2000);

// Runs `work` in a forked child that may write no file beyond `bytes` (RLIMIT_FSIZE), with
// SIGXFSZ ignored as the programs ignore it; returns work()'s result, or -1 when the child
// did not end normally.
int runUnderFileSizeLimit(std::uint64_t bytes, const std::function<int()>& work);

// The names in a folder, sorted, "." and ".." left out.
std::vector<std::string> folderNames(const std::string& folder);

}  // namespace testsupport
