/*
 * Drives one run of the measurement program against a station block this object creates, as an
 * acquisition station would. The constructor installs the program into its own temp folder,
 * creates the shared-memory block, opens the program-side view of it and records the block's
 * inode. The setters then fill the station fields before a run. run, start/waitFor,
 * runWithFileSizeLimit, runPrepared and runTraced build the same argument list. After the child
 * ends, each of them compares the block's inode with the recorded one, so a block replaced during
 * the run is reported as kBlockReplaced in place of the exit status. chromFiles and journal read
 * back what the run left.
 */
#include "tests/support/StationRun.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"
#include "tests/support/BinFolder.h"
#include "tests/support/JournalFiles.h"

namespace testsupport {

namespace fs = std::filesystem;

// blockLock_ is the first member, so it is constructed, and may wait, before anything below
// exists. If this body throws, the members already built are destroyed, which removes the folders
// and releases the lock.
StationRun::StationRun(const std::string& binFolder) {
    // The block's name is the station's own, one for the whole machine: runs of other test
    // processes (another checkout's suite, a benchmark, station_sim) wait in blockLock_
    // instead of replacing it.
    exe_ = installMeasurementProgram(program_.path(), binFolder);
    // The journal root must exist before a run, or the program writes no journal.
    fs::create_directory(program_.file("Journals_Dravik"));
    // The block is created with the minimum size the program's view needs; a failure aborts the
    // whole run setup.
    if (!memory_.create(kStationBlockName, platform::StationBlock::kMinimumSize))
        throw std::runtime_error("cannot create the station block");
    // A manual start elsewhere meanwhile sees instrument 1 of 1, as without a block.
    block().writeI32(platform::StationBlock::kStationInstrument, 0);
    // Instrument index 0 of a count of 1 is what a manual start reads when no station is present.
    block().writeI32(platform::StationBlock::kStationInstrumentCount, 1);
    // The same name opened through the program's own accessors, so tests read fields exactly as
    // the program does.
    if (!station_.open(kStationBlockName)) throw std::runtime_error("cannot open the station block");
    // Recorded only after the block is created and written, so it is the inode of this run's
    // block.
    identity_ = blockIdentity();
}

// Flags are one byte per instrument and times eight bytes per instrument: instrument 2 sets the
// byte at kEarliestTimeSet + 2 and the double at kEarliestTime + 16. No range check is made on
// `instrument`.
void StationRun::setEarliestTime(int instrument, double dayCount) {
    block().writeU8(platform::StationBlock::kEarliestTimeSet + static_cast<std::size_t>(instrument), 1);
    block().writeF64(platform::StationBlock::kEarliestTime + 8 * static_cast<std::size_t>(instrument), dayCount);
}

// Each instrument owns a fixed slot of kPathWidth bytes, so instrument 1's name starts at
// kCurrentFileNames + kPathWidth.
void StationRun::setCurrentFile(int instrument, const std::string& path) {
    block().writeText(platform::StationBlock::kCurrentFileNames +
                          platform::StationBlock::kPathWidth * static_cast<std::size_t>(instrument),
                      platform::StationBlock::kPathWidth, path);
}

// The order is fixed, with /N first and /F last: instrument 2, afterAnalysis true, additional
// false and "x.chr" give "/N=2", "/R", "/F=x.chr".
std::vector<std::string> StationRun::arguments(int instrument, bool afterAnalysis, bool additional,
                                               const std::string& chromPath) const {
    std::vector<std::string> args = {"/N=" + std::to_string(instrument)};
    if (afterAnalysis) args.push_back("/R");
    if (additional) args.push_back("/A");
    args.push_back("/F=" + chromPath);
    return args;
}

pid_t StationRun::start(int instrument, bool afterAnalysis, bool additional, const std::string& chromPath) {
    const platform::ProcessStart started =
        platform::startProcess(exe_, arguments(instrument, afterAnalysis, additional, chromPath));
    // A start failure becomes pid 0, which waitFor turns into -1.
    return started.started ? started.pid : 0;
}

int StationRun::waitFor(pid_t pid) {
    // A pid of 0 or less means start() failed, and no process is waited for.
    if (pid <= 0) return -1;
    const int status = platform::waitForProcess(pid);
    // A test process that does not take the lock (an older checkout) may have replaced the
    // block meanwhile: the program then answered into another block than ours.
    return blockIdentity() == identity_ ? status : kBlockReplaced;
}

int StationRun::run(int instrument, bool afterAnalysis, bool additional, const std::string& chromPath) {
    return waitFor(start(instrument, afterAnalysis, additional, chromPath));
}

// The lambda runs in the child between fork and execv. Soft and hard limits are both `bytes`, so
// the program cannot raise its own limit. Exit code 120 marks a failed setrlimit, distinct from
// 121 for a failed execv.
int StationRun::runWithFileSizeLimit(std::uint64_t bytes, int instrument, const std::string& chromPath) {
    const auto limited = [bytes] {
        // The program itself must turn the limit into failed writes: SIGXFSZ at its default.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(120);
    };
    return runPrepared(limited, instrument, false, chromPath);
}

// The process is forked here instead of using startProcess, so `inChild` runs in the child before
// execv. The argv pointers point into `args`, which the child's copy of memory keeps alive up to
// execv.
int StationRun::runPrepared(const std::function<void()>& inChild, int instrument, bool afterAnalysis,
                            const std::string& chromPath) {
    std::vector<std::string> args = arguments(instrument, afterAnalysis, false, chromPath);
    args.insert(args.begin(), exe_);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        inChild();
        ::execv(exe_.c_str(), argv.data());
        ::_exit(121);
    }
    int status = 0;
    // Retries only on EINTR, so a signal to the test does not lose the child's status.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The block check comes before the status, so a replaced block overrides even a normal exit.
    if (blockIdentity() != identity_) return kBlockReplaced;
    // A child killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TracedEnd StationRun::runTraced(const TraceRules& rules, const std::function<void()>& inChild, int instrument,
                                bool afterAnalysis, const std::string& chromPath) {
    TracedEnd end =
        testsupport::runTraced(exe_, arguments(instrument, afterAnalysis, false, chromPath), inChild, rules);
    // The tracer's end is kept whole; only its exit code is overridden when the block was
    // replaced.
    if (blockIdentity() != identity_) end.exitCode = kBlockReplaced;
    return end;
}

// Returns the inode of the shared-memory object under /dev/shm, or 0 when it is missing, so a
// block that is removed during the run also differs from identity_.
std::uint64_t StationRun::blockIdentity() {
    struct stat st {};
    if (::stat(("/dev/shm/" + std::string(kStationBlockName)).c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_ino);
}

std::map<std::string, std::vector<std::uint8_t>> StationRun::chromFiles() const {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const fs::directory_entry& e : fs::directory_iterator(chroms_.path())) {
        std::vector<std::uint8_t> bytes;
        // Each regular file is read up to 1 GiB (1 << 30 bytes). A file that fails to read is left
        // out, and the map orders the files by name.
        if (e.is_regular_file() && platform::readWholeFile(e.path().string(), bytes, std::size_t{1} << 30))
            files[e.path().filename().string()] = std::move(bytes);
    }
    return files;
}

std::vector<std::string> StationRun::journal(int instrument) const {
    // Instrument indices start at 0 but folders at 1: instrument 0's journal is
    // Journals_Dravik/Journal1. A missing folder gives no lines.
    const fs::path folder = program_.file("Journals_Dravik/Journal" + std::to_string(instrument + 1));
    std::vector<std::string> days, lines;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            days.push_back(e.path().string());
    }
    // Day files are read in the sorted order of their paths, so a run that straddles two days
    // yields the files one after the other.
    std::sort(days.begin(), days.end());
    for (const std::string& day : days) {
        for (std::string& line : readJournalLines(day))
            lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace testsupport
