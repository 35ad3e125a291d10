/*
 * Checks exclusive locks on an open file and on a whole folder, each with a bounded wait that ends
 * Taken, TimedOut or Failed.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

using namespace std::chrono_literals;
using platform::LockWait;

namespace {
// Two opens of one file are two lock owners, as two processes would be.
int openFile(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }
}  // namespace

// A 0 ms bound tries once, and a 30 ms wait still times out while the first descriptor holds the
// lock. Closing the first descriptor releases the lock, and the second then takes it within its
// bound.
TEST(FileLock, ASecondOwnerWaitsUntilTheBoundAndTakesTheLockOnceItIsFree) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ASSERT_TRUE(platform::writeWholeFile(path, "x", 1));
    const int first = openFile(path), second = openFile(path);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    EXPECT_EQ(platform::lockExclusive(first, 0ms), LockWait::Taken);
    EXPECT_EQ(platform::lockExclusive(second, 0ms), LockWait::TimedOut);
    EXPECT_EQ(platform::lockExclusive(second, 30ms), LockWait::TimedOut);
    ::close(first);  // closing releases the lock
    EXPECT_EQ(platform::lockExclusive(second, 1000ms), LockWait::Taken);
    ::close(second);
}

// A second FolderLock on the same folder times out until the first unlocks, and held() is true
// only for a lock that was taken. Locking a folder that does not exist gives Failed, not TimedOut.
TEST(FileLock, AFolderIsLockedAsAWhole) {
    testsupport::TempDir dir;
    platform::FolderLock a, b;
    EXPECT_EQ(a.lock(dir.path(), 0ms), LockWait::Taken);
    EXPECT_TRUE(a.held());
    EXPECT_EQ(b.lock(dir.path(), 20ms), LockWait::TimedOut);
    EXPECT_FALSE(b.held());
    a.unlock();
    EXPECT_EQ(b.lock(dir.path(), 1000ms), LockWait::Taken);
    EXPECT_EQ(platform::FolderLock().lock(dir.file("missing"), 0ms), LockWait::Failed);
}
