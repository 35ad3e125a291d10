// Two runs on one chromatogram: the second waits for the first to release it, or gives up
// after the bound with a clear reason; never do two write one file at once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "measurement/core/files/ChromImage.h"
#include "platform/FileHandle.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

using measurement::ChromError;
using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;
using namespace std::chrono_literals;

namespace {

base::ConstByteView bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class ChromLockTest : public ::testing::Test {
protected:
    void SetUp() override { ChromBuilder(ChromSpec::example()).write(path); }
    testsupport::TempDir dir;
    const std::string path = dir.file("0001.chr");
};

}  // namespace

TEST_F(ChromLockTest, ASecondLoadWaitsForTheReleaseOrGivesUpWithItsReason) {
    ChromImage first, second;
    ASSERT_TRUE(first.load(path)) << first.errorString();
    second.setLockWait(50ms);
    EXPECT_FALSE(second.load(path));
    EXPECT_EQ(second.error(), ChromError::Busy);
    EXPECT_EQ(second.errorString(), "Файл хроматограммы занят другим расчетом");
    EXPECT_FALSE(second.isLoaded());

    first.release();
    EXPECT_TRUE(second.load(path)) << second.errorString();
}

// The write-back puts a new file under the name; it is locked before it gets there, so a
// run that opens the name afterwards still waits.
TEST_F(ChromLockTest, TheLockPassesToTheReplacedFile) {
    ChromImage first, second;
    ASSERT_TRUE(first.load(path));
    ASSERT_TRUE(first.replaceRtfBlock(bytesOf("{\\rtf1 first}")));
    ASSERT_TRUE(first.saveResult()) << first.errorString();

    second.setLockWait(30ms);
    EXPECT_FALSE(second.load(path));
    EXPECT_EQ(second.error(), ChromError::Busy);

    // The first run may write again: the two steps of an evaluated report.
    first.header().setResultStored(true);
    ASSERT_TRUE(first.saveResult()) << first.errorString();
    first.release();
    ASSERT_TRUE(second.load(path));
    EXPECT_TRUE(second.header().resultStored());
    EXPECT_EQ(second.header().rtfSize(), 13);
}

// Another process waits for the chromatogram while this one writes its report: when it gets
// the file, it reads the report just written, not the file as it was when it began to wait.
TEST_F(ChromLockTest, ARunThatWaitedReadsWhatTheFirstWrote) {
    int loaded[2], started[2], result[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(result), 0);
    // Forked before the load: a child would otherwise share the loaded file, and its lock.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        if (::read(loaded[0], &go, 1) != 1) ::_exit(1);
        (void)!::write(started[1], &go, 1);
        ChromImage second;
        const std::int32_t rtf = second.load(path) ? second.header().rtfSize() : -1;
        (void)!::write(result[1], &rtf, sizeof rtf);
        ::_exit(0);
    }
    ChromImage first;
    ASSERT_TRUE(first.load(path));
    char go = 1;
    ASSERT_EQ(::write(loaded[1], &go, 1), 1);
    ASSERT_EQ(::read(started[0], &go, 1), 1);
    ASSERT_TRUE(first.replaceRtfBlock(bytesOf("{\\rtf1 written while waited for}")));
    ASSERT_TRUE(first.saveResult());
    first.release();

    std::int32_t rtf = 0;
    EXPECT_EQ(::read(result[0], &rtf, sizeof rtf), static_cast<ssize_t>(sizeof rtf));
    EXPECT_EQ(rtf, 32);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {loaded[0], loaded[1], started[0], started[1], result[0], result[1]})
        ::close(fd);
}

// A file a scan opened already is loaded from that descriptor: the lock is taken on it, and
// once it is granted, a name that leads to another file by then (a run replaced it while
// the scan went on) is opened anew, so the load reads what the name holds.
TEST_F(ChromLockTest, AFileOpenedBeforeItsLoadIsLockedAsItIsOrOpenedAgainWhenReplaced) {
    const auto openedAt = [&] {
        platform::FileHandle opened;
        EXPECT_TRUE(opened.open(path, platform::FileHandle::Mode::ReadWrite));
        return opened;
    };
    {
        ChromImage holder, second;
        ASSERT_TRUE(holder.load(path));
        second.setLockWait(30ms);
        EXPECT_FALSE(second.load(path, openedAt()));
        EXPECT_EQ(second.error(), ChromError::Busy);
        EXPECT_EQ(second.errorString(), "Файл хроматограммы занят другим расчетом");
    }
    {
        platform::FileHandle opened = openedAt();
        ChromImage writer, second;
        ASSERT_TRUE(writer.load(path));
        ASSERT_TRUE(writer.replaceRtfBlock(bytesOf("{\\rtf1 first}")));
        ASSERT_TRUE(writer.saveResult()) << writer.errorString();
        writer.release();
        ASSERT_FALSE(opened.isFileAt(path));
        ASSERT_TRUE(second.load(path, std::move(opened))) << second.errorString();
        EXPECT_EQ(second.header().rtfSize(), 13);
    }
    {
        ChromImage image;
        ASSERT_TRUE(image.load(path, openedAt())) << image.errorString();
        EXPECT_EQ(image.header().rtfSize(), 13);
        ChromImage other;
        other.setLockWait(0ms);
        EXPECT_FALSE(other.load(path));
        EXPECT_EQ(other.error(), ChromError::Busy) << "the handed descriptor holds the lock";
    }
}
