#pragma once
// Names that no other test, in this process or a parallel one, uses at the same time.

#include <cstdint>
#include <string>

namespace testsupport {

// A MainHandle for one test: the process id in the low 22 bits and a per-process counter
// above it, so mapping names never collide; always a positive int32.
std::uint32_t uniqueMainHandle();

// A lock name of this test's own, under /dev/shm; removed by ScopedLockFile.
std::string uniqueLockName();

// Removes a lock file when the test ends.
class ScopedLockFile {
public:
    ScopedLockFile() : name_(uniqueLockName()) {}
    ~ScopedLockFile();
    ScopedLockFile(const ScopedLockFile&) = delete;
    ScopedLockFile& operator=(const ScopedLockFile&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace testsupport
