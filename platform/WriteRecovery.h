#pragma once
// What the whole-file replacement leaves behind when it is cut short, and how it is undone.
//
// A replacement in a folder we may write is atomic (SafeFileReplace); a process killed
// half-way can still leave its hidden temporary file (".ventrix-<process>-<n>.tmp") there.
// Those of writers that are gone are removed before the next replacement in that folder.
//
// Where the folder is not ours (we may write the file but not create files beside it, as in
// an acquisition folder shared with the station), the file is written in place instead: a
// copy of its old content goes first, whole and flushed, into the recovery folder the
// program names (a record "<process>-<n>.ventrix-recovery"), then the new content into the
// file, flushed, then the record is removed. A record still there at the next start, its
// writer gone, means the write in place did not finish: the old content is put back.

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The folder for the records of writes in place; created when first needed. Empty (the
// default): no write in place, a folder that is not ours is a failure.
void setRecoveryFolder(const std::string& folder);
const std::string& recoveryFolder();

// The records of writers that are gone, put back into their files. A record whose file
// is now another file (replaced since) or gone has nothing to put back and is removed; one
// that cannot be read whole, or whose writer still writes, is left as it is.
struct RecoveryOutcome {
    int restored = 0;
    int dropped = 0;  // the file was gone or another file
    int failed = 0;   // left for the next start
};
RecoveryOutcome restoreUnfinishedWrites(const std::string& folder);

// Whether the process `pid` is still running (a process of another user counts).
bool processAlive(std::int64_t pid);

// A writer marks each file it writes under a name of ours (a hidden temporary file, a
// recovery record) with a lock of its open file, from before the file bears that name until
// the name is gone. The system drops the lock when the writer dies, and a restart starts
// without any, so an unmarked file is a dead writer's, whatever process bears the number in
// its name now (after a reboot another one may). It is a lock of another kind than the
// flock by which runs hold chromatograms, and of one byte far beyond any content, so
// neither waits for the other and no reader of the file is held up.
enum class WriterMark {
    Taken,
    Busy,        // a clean-up holds the file: it is being removed, make another
    Unsupported  // the file system has no such locks: the number in the name is all there is
};
WriterMark markWriting(int fd);
// Drops the mark once the file bears no name of ours any more (renamed over its target).
void unmarkWriting(int fd);

// Creates a hidden temporary file (recovery_names::nextTempName) for reading and writing in
// the open folder `dirFd`, marked before any clean-up can judge it. The descriptor, its name
// in `name`; -1 with errno set when no file could be made.
int createMarkedTemp(int dirFd, mode_t mode, std::string& name);

// Removes the temporary files of writers that are gone from the open folder `dirFd`, once
// per folder and process (a folder scan costs a listing).
void removeDeadLeftovers(int dirFd);

// One write in place, as the replacement makes it where it may not create the new file
// beside the old: `contentSize` bytes of the open file `contentFd` written over the open
// file `targetFd` (found under `targetPath`), the old content kept in the recovery folder
// until the new is on disk. `stepDone` is called after each step that reaches the disk.
class InPlaceWrite {
public:
    bool run(int targetFd, const std::string& targetPath, int contentFd, std::int64_t contentSize,
             const std::function<void()>& stepDone);
    const std::string& errorString() const { return error_; }

private:
    bool fail(const std::string& what, int error);
    std::string error_;
};

namespace recovery_test_hooks {
// Forgets which folders were cleaned, so a test can clean one again.
void forgetCleanedFolders();
}  // namespace recovery_test_hooks

// Names used by the replacement and the recovery.
namespace recovery_names {
// ".ventrix-<pid>-<n>.tmp", a new n each time.
std::string nextTempName();
// The pid a temporary file's name carries, or -1 when the name is not one of ours.
std::int64_t pidOfTempName(const std::string& name);
// "<pid>-<n>.ventrix-recovery", a new n each time.
std::string nextRecordName();
std::int64_t pidOfRecordName(const std::string& name);
}  // namespace recovery_names

}  // namespace platform
