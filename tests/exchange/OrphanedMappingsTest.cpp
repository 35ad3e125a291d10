// Mappings a killed measurement program left behind are removed at the next start; nothing
// of a living process, nor anything that is not an exchange mapping, is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "exchange/MemoryWorker.h"
#include "platform/SharedMemory.h"

namespace {

// A process number that belonged to a process which has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

bool exists(const std::string& name) {
    const int fd = ::shm_open(platform::SharedMemory::objectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Left behind as a killed creator leaves it: made and never removed.
void leave(const std::string& name) {
    const int fd = ::shm_open(platform::SharedMemory::objectName(name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::ftruncate(fd, 380), 0);
    ::close(fd);
}

}  // namespace

TEST(OrphanedMappings, OnlyMappingsOfProcessesThatAreGoneAreRemoved) {
    const std::string dead = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::string orphans[] = {"VentrixConfigFile" + dead, "VentrixProtocolFile" + dead,
                                   "VentrixPrinterData" + dead, "VentrixGradBitmapFile2" + dead};
    const std::string kept[] = {
        "VentrixConfigFile" + alive,                         // a running program's
        "VentrixConfigFile0" + dead,                         // no process number has a leading zero
        "VentrixConfigFile" + dead + "x",                    // not a number
        "VentrixConfigFile" + std::to_string(4194304 + 17),  // beyond every process number
        "SomethingElse" + dead,                              // not the exchange's
    };
    for (const std::string& n : orphans)
        leave(n);
    for (const std::string& n : kept)
        leave(n);

    const std::vector<std::string> removed = exchange::removeOrphanedMappings();
    for (const std::string& n : orphans) {
        EXPECT_FALSE(exists(n)) << n;
        EXPECT_NE(std::find(removed.begin(), removed.end(), n), removed.end()) << n;
    }
    for (const std::string& n : kept) {
        EXPECT_TRUE(exists(n)) << n;
        platform::SharedMemory::unlink(n);
    }
}
