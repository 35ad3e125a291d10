#pragma once
// Another process holding a named lock: a forked child takes it and keeps it until it is
// let go or killed, so tests see the lock as the printing program would.

#include <sys/types.h>
#include <chrono>
#include <string>

namespace testsupport {

class LockHolder {
public:
    // Returns once the child holds the lock, which it waits for at most `wait`; throws when
    // it could not take it.
    explicit LockHolder(const std::string& lockName, std::chrono::milliseconds wait = std::chrono::seconds(30));
    // Lets a still running child go.
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // The child unlocks and exits normally.
    void letGo();
    // The child dies holding the lock.
    void kill();
    pid_t pid() const { return pid_; }

private:
    void reap();
    pid_t pid_ = -1;
    int release_ = -1;  // closing this pipe end tells the child to exit
};

}  // namespace testsupport
