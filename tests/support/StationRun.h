#pragma once
// One automatic run of the real program, as the acquisition station makes it: the program
// copied into a program folder of its own, the station block created under the station's
// real name, the program started with "/N=", "/R", "/A", "/F=" and waited for.
//
// The program always opens the block under the station's name, so runs made at the same
// time would share it: tests built on this hold the ctest resource lock "station_block".

#include <sys/types.h>
#include <cstdint>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/SharedMemory.h"
#include "platform/StationBlock.h"
#include "tests/support/StationBlockLock.h"
#include "tests/support/SyscallTrace.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class StationRun {
public:
    // binFolder: where VentrixDravik was built (VENTRIX_BIN_DIR). Creates the program folder
    // (with its journal root, so the run's journal is written) and the station block.
    explicit StationRun(const std::string& binFolder);
    StationRun(const StationRun&) = delete;
    StationRun& operator=(const StationRun&) = delete;

    const std::string& programFolder() const { return program_.path(); }
    // The folder for the run's chromatograms, with a trailing '/'.
    const std::string& chromFolder() const { return chroms_.path(); }
    // The station's side of the block.
    base::ByteView block() const { return base::ByteView(memory_.data(), memory_.size()); }
    // The program's view of the block, through its own accessors.
    const platform::StationBlock& station() const { return station_; }

    void setEarliestTime(int instrument, double dayCount);
    void setCurrentFile(int instrument, const std::string& path);

    // Starts the program and waits for it; its exit status, or -1 when it did not start or end
    // normally, or kBlockReplaced when another process replaced the block during the run.
    static constexpr int kBlockReplaced = -3;
    int run(int instrument, bool afterAnalysis, bool additional, const std::string& chromPath);
    // Starts the program without waiting (a station calling again before the first run
    // ended); 0 when it did not start. waitFor gives the exit status as run() does.
    pid_t start(int instrument, bool afterAnalysis, bool additional, const std::string& chromPath);
    int waitFor(pid_t pid);
    // run() with no file allowed past `bytes` (RLIMIT_FSIZE), as on a full disk.
    int runWithFileSizeLimit(std::uint64_t bytes, int instrument, const std::string& chromPath);
    // run() whose program first runs `inChild` (for instance to become another user).
    // Both give kBlockReplaced (as exit code) as run() does.
    int runPrepared(const std::function<void()>& inChild, int instrument, bool afterAnalysis,
                    const std::string& chromPath);
    // runPrepared() under the tracer, as `rules` say (SyscallTrace.h).
    TracedEnd runTraced(const TraceRules& rules, const std::function<void()>& inChild, int instrument,
                        bool afterAnalysis, const std::string& chromPath);

    // Every file of the chromatogram folder with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> chromFiles() const;
    // The instrument's journal lines, decoded: every day file of its folder (a run may
    // straddle midnight).
    std::vector<std::string> journal(int instrument) const;

private:
    std::vector<std::string> arguments(int instrument, bool afterAnalysis, bool additional,
                                       const std::string& chromPath) const;

    StationBlockLock blockLock_;  // first: held until everything below is gone
    TempDir program_, chroms_;
    std::string exe_;
    platform::SharedMemory memory_;
    platform::StationBlock station_;
    std::uint64_t identity_ = 0;  // the block object's inode, as created

    static std::uint64_t blockIdentity();
};

}  // namespace testsupport
