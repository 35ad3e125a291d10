// The started programs are collected from the Qt loop as soon as they end: no zombie waits
// for the next start.

#include "measurement/ui/ChildReaper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "platform/ProcessStart.h"

using namespace measurement;

namespace {

// Whether `pid` is still a child of ours to be collected (running or a zombie).
bool stillOurChild(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

}  // namespace

TEST(ChildReaper, AnEndedProgramIsCollectedWithoutAnotherStart) {
    ChildReaper reaper;
    ReapingProcessStarter starter(reaper);
    QSignalSpy collected(&reaper, &ChildReaper::collected);
    const platform::ProcessStart started = starter.start("/bin/true", {});
    ASSERT_TRUE(started.started) << started.message;
    ASSERT_TRUE(collected.wait(30000));
    EXPECT_EQ(collected.front().front().value<int>(), started.pid);
    EXPECT_FALSE(stillOurChild(started.pid));
    EXPECT_EQ(errno, ECHILD);
    // The pending-job check reads a collected program as gone.
    EXPECT_FALSE(platform::isChildRunning(started.pid));
}

TEST(ChildReaper, ARunningProgramIsLeftAlone) {
    ChildReaper reaper;
    QSignalSpy collected(&reaper, &ChildReaper::collected);
    const platform::ProcessStart started = platform::startProcess("/bin/sleep", {"30"});
    ASSERT_TRUE(started.started) << started.message;
    reaper.watch(started.pid);
    QCoreApplication::processEvents();
    EXPECT_TRUE(collected.isEmpty());
    EXPECT_TRUE(platform::isChildRunning(started.pid));
    ::kill(started.pid, SIGKILL);
    ASSERT_TRUE(collected.wait(30000));
    EXPECT_FALSE(stillOurChild(started.pid));
}
