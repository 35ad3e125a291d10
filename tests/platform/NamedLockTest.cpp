/*
 * Tests a lock shared between processes by name, backed by a file under /dev/shm. A free name is
 * taken at once, and its file is created with owner-only permissions. While another process holds
 * the name, acquire returns TimedOut; once the holder lets go or is killed, the name can be taken
 * again. Names that cannot be opened as a lock file give Failed. owned() is true only after a
 * Taken result.
 */
#include "platform/NamedLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/LockHolder.h"
#include "tests/support/UniqueNames.h"

using platform::NamedLock;
using namespace std::chrono_literals;

TEST(NamedLock, TakesAFreeLockAndCreatesItsFileForTheOwnerOnly) {
    testsupport::ScopedLockFile file;
    NamedLock lock;
    ASSERT_EQ(lock.acquire(file.name(), 1000ms), NamedLock::Wait::Taken);
    EXPECT_TRUE(lock.owned());
    struct stat st {};
    ASSERT_EQ(::stat(NamedLock::pathFor(file.name()).c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so 0600 means read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(NamedLock::pathFor(file.name()), "/dev/shm/" + file.name());

    // Released, it is free for the next taker.
    lock.release();
    NamedLock next;
    // A zero wait still takes a free lock: it tries once and does not block.
    EXPECT_EQ(next.acquire(file.name(), 0ms), NamedLock::Wait::Taken);
}

TEST(NamedLock, TimesOutWhileAnotherProcessHoldsItAndNeverFreesTheHoldersLock) {
    testsupport::ScopedLockFile file;
    testsupport::LockHolder holder(file.name());

    NamedLock waiter;
    EXPECT_EQ(waiter.acquire(file.name(), 50ms), NamedLock::Wait::TimedOut);
    EXPECT_FALSE(waiter.owned());
    // The waiter's release must not free the lock. The third acquire below still times out, which
    // proves it.
    waiter.release();  // not the owner: the holder keeps the lock

    NamedLock third;
    EXPECT_EQ(third.acquire(file.name(), 0ms), NamedLock::Wait::TimedOut);
    third.release();

    holder.letGo();
    // The same object that timed out can acquire once the holder lets go.
    EXPECT_EQ(third.acquire(file.name(), 1000ms), NamedLock::Wait::Taken);
}

TEST(NamedLock, ALockWhoseHolderWasKilledIsFreeAgain) {
    testsupport::ScopedLockFile file;
    testsupport::LockHolder holder(file.name());
    NamedLock lock;
    ASSERT_EQ(lock.acquire(file.name(), 0ms), NamedLock::Wait::TimedOut);
    // The holder dies without unlocking, and the lock must still come free.
    holder.kill();
    EXPECT_EQ(lock.acquire(file.name(), 1000ms), NamedLock::Wait::Taken);
}

TEST(NamedLock, FailsWhenTheLockFileCannotBeOpened) {
    NamedLock lock;
    // None of these names gives a path that can be opened as a lock file, so each returns Failed
    // rather than TimedOut.
    EXPECT_EQ(lock.acquire("", 0ms), NamedLock::Wait::Failed);
    EXPECT_EQ(lock.acquire("a/b", 0ms), NamedLock::Wait::Failed);
    EXPECT_EQ(lock.acquire("..", 0ms), NamedLock::Wait::Failed);

    // A folder in the lock's place cannot be opened as the lock file.
    testsupport::ScopedLockFile file;
    const std::string path = NamedLock::pathFor(file.name());
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(lock.acquire(file.name(), 0ms), NamedLock::Wait::Failed);
    EXPECT_FALSE(lock.owned());
    ::rmdir(path.c_str());
}
