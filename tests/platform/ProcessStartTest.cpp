#include "platform/ProcessStart.h"

#include <gtest/gtest.h>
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
