#pragma once
// A named lock shared by processes: an exclusive flock on the file /dev/shm/<name>,
// created when missing with mode 0600. The system releases it when its holder dies,
// so a crashed program never leaves the exchange locked.

#include <chrono>
#include <string>

namespace platform {

class NamedLock {
public:
    enum class Wait {
        Taken,     // this object owns the lock
        TimedOut,  // another process kept it for the whole wait; this object does not own it
        Failed     // the lock file could not be opened or locked at all
    };

    NamedLock() = default;
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Tries until the lock is taken or the time-out has passed. An earlier acquire is released first.
    Wait acquire(const std::string& name, std::chrono::milliseconds timeout);
    // Unlocks only when this object owns the lock (after a time-out the holder keeps it),
    // then closes the file.
    void release();
    bool owned() const { return owned_; }

    // The lock file of a name; a name holding '/' or empty has none.
    static std::string pathFor(const std::string& name);

private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace platform
