/*
 * One process-wide atomic counter feeds both name makers, so every call within a process gets a
 * new value.
 */
#include "tests/support/UniqueNames.h"

#include <unistd.h>
#include <atomic>

#include "platform/NamedLock.h"

namespace testsupport {

namespace {
std::atomic<std::uint32_t> counter{0};
}

std::uint32_t uniqueMainHandle() {
    // n runs from 1 to 511 in bits 22 to 30, so bit 31 is never set: the first call gives
    // 0x00400000 plus the pid's low 22 bits.
    const std::uint32_t n = counter.fetch_add(1) % 511 + 1;
    return (n << 22) | (static_cast<std::uint32_t>(::getpid()) & 0x3FFFFFu);
}

std::string uniqueLockName() {
    return "ZorvPrintLockMutex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

ScopedLockFile::~ScopedLockFile() { ::unlink(platform::NamedLock::pathFor(name_).c_str()); }

}  // namespace testsupport
