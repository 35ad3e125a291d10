#pragma once
// Exclusive advisory locks (flock) on open files and folders, waited for within a bound.
// A lock belongs to the open file description: closing the descriptor, or the death of
// the process, releases it, so a crashed program never leaves a file locked.

#include <chrono>
#include <string>

namespace platform {

enum class LockWait {
    Taken,     // the descriptor holds the lock
    TimedOut,  // another holder kept it for the whole wait
    Failed     // the file system refused the lock itself
};

// Tries until the lock is taken or `bound` has passed (a zero bound tries once).
LockWait lockExclusive(int fd, std::chrono::milliseconds bound);

// A folder locked as a whole, for runs that must not overlap in it. The lock is held from
// a successful lock() until unlock() or destruction.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Failed also when the folder cannot be opened.
    LockWait lock(const std::string& folder, std::chrono::milliseconds bound);
    void unlock();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
