#include "platform/ProcessStart.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cerrno>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

TEST(ProcessStart, PassesEveryArgumentAsGivenWithoutAShell) {
    // The started program checks its arguments itself: blanks, ';' and '*' arrive untouched.
    const auto started = platform::startProcess(
        "/bin/sh", {"-c", "test \"$1\" = 'a b;c*' && test \"$2\" = '$HOME' && exit 7", "sh", "a b;c*", "$HOME"});
    ASSERT_TRUE(started.started) << started.message;
    EXPECT_GT(started.pid, 0);
    EXPECT_EQ(platform::waitForProcess(started.pid), 7);
}

TEST(ProcessStart, ReportsAProgramThatCannotBeStarted) {
    testsupport::TempDir dir;
    const auto missing = platform::startProcess(dir.file("no-such-program"), {"1"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.message.empty());

    const std::string plain = dir.file("not-executable");
    ASSERT_TRUE(platform::writeWholeFile(plain, "#!/bin/sh\n", 10));
    const auto refused = platform::startProcess(plain, {});
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(refused.error, EACCES);
}

TEST(ProcessStart, WaitsOnlyForProcessesItStarted) { EXPECT_EQ(platform::waitForProcess(1), -1); }

// A child that ended before the next start is collected by that start; its exit status is
// still what the wait for it gives (the station's runs started at once, the first done
// before the last is started).
TEST(ProcessStart, AChildCollectedByALaterStartStillGivesItsExitStatus) {
    const auto first = platform::startProcess("/bin/sh", {"-c", "exit 7"});
    ASSERT_TRUE(first.started) << first.message;
    // Its end, seen without collecting it.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(first.pid), &info, WEXITED | WNOWAIT), 0);
    const auto second = platform::startProcess("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(second.started) << second.message;
    EXPECT_FALSE(platform::isChildRunning(first.pid));
    EXPECT_EQ(platform::waitForProcess(first.pid), 7);
    EXPECT_EQ(platform::waitForProcess(second.pid), 3);
    EXPECT_EQ(platform::waitForProcess(first.pid), -1) << "an end is given once";
}
