// station_sim beside another process that keeps the station block (an end-to-end test): it
// waits for the block's lock instead of replacing that block, and holds the lock itself for
// as long as its own block is there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BinFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockHolder.h"
#include "tests/support/StationBlockFixture.h"
#include "tests/support/StationBlockLock.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A program started with its standard output and error each on a pipe of ours.
struct Piped {
    pid_t pid = -1;
    int out = -1, err = -1;
};

Piped startPiped(std::vector<std::string> args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Piped p;
    if (posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    p.out = out[0];
    p.err = err[0];
    return p;
}

// What the descriptor gives until `wanted` shows in it, it ends, or `bound` passes.
std::string readUntil(int fd, const std::string& wanted, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::string got;
    while (wanted.empty() || got.find(wanted) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(StationSim, WaitsWhileAnotherProcessKeepsTheStationBlockAndHoldsTheLockWhileItKeepsItsOwn) {
    testsupport::TempDir dir;
    // A block name of this test's own: the real one stays untouched.
    const std::string block = testsupport::uniqueShmName("ventrix-test-station-sim");
    const std::string lockFile = platform::NamedLock::pathFor(testsupport::kStationBlockLockName);
    // Started by station_sim in the program's place: tells whether the block is there and
    // whether station_sim (its parent) holds the lock.
    const std::string probe = dir.file("probe.sh");
    {
        std::ofstream script(probe);
        script << "#!/bin/sh\n"
               << "test -e /dev/shm/" << block << " && echo 'block there'\n"
               << "ino=$(stat -Lc %i " << lockFile << ")\n"
               << "awk -v pid=\"$PPID\" -v ino=\"$ino\" '$2 == \"FLOCK\" && $4 == \"WRITE\" && $5 == pid && "
                  "$6 ~ (\":\" ino \"$\") { held = 1 } END { if (held) print \"lock held by station_sim\" }' "
                  "/proc/locks\n";
    }
    ASSERT_EQ(::chmod(probe.c_str(), 0755), 0);

    // Another process keeps the station block (as an end-to-end test does).
    testsupport::LockHolder other(testsupport::kStationBlockLockName, testsupport::StationBlockLock::kLongestWait);
    const Piped sim = startPiped(
        {testsupport::binFolder() + "/station_sim", "--block", block, "--program", probe, dir.file("0001.chr")});
    ASSERT_GT(sim.pid, 0);
    const std::string waiting = readUntil(sim.err, "ожидание", 120s);
    EXPECT_NE(waiting.find("блок станции занят"), std::string::npos) << waiting;
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + block)) << "made while the other process keeps its block";

    other.letGo();
    const std::string out = readUntil(sim.out, "", testsupport::StationBlockLock::kLongestWait + 60s);
    // The program ran with the block made and the lock held; it left no outcome (exit 1).
    EXPECT_EQ(testsupport::waitBounded(sim.pid, 60s), 1) << out;
    EXPECT_NE(out.find("block there"), std::string::npos) << out;
    EXPECT_NE(out.find("lock held by station_sim"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + block));
    ::close(sim.out);
    ::close(sim.err);
}

}  // namespace
