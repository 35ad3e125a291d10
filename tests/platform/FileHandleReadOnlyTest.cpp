/*
 * Checks how FileHandle reports the read-only attribute, both as it is now and as recorded at the
 * open. Also checks how clearReadOnlyAttribute changes the mode bits and how readUpTo reads from
 * an offset. Each test writes a small file into a temporary folder and changes its mode with
 * chmod.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

namespace {

// readOnlyAttribute looks at the file's mode each time, so it follows a chmod made after the open.
// Mode 0444 counts as read-only even for the superuser, and a closed handle reports false.
TEST(FileHandleReadOnly, AttributeFollowsTheModeBits) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ASSERT_TRUE(platform::writeWholeFile(path, "x", 1));
    platform::FileHandle f;
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::Read));
    EXPECT_FALSE(f.readOnlyAttribute());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(f.readOnlyAttribute());  // also for the superuser
    f.close();
    EXPECT_FALSE(f.readOnlyAttribute());
}

// Only the owner's write bit is added: 0440 becomes 0640, while a file already at 0604 keeps its
// mode. A missing file gives false.
TEST(FileHandleReadOnly, ClearingGivesTheOwnerWriteAndKeepsTheOtherBits) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.met");
    ASSERT_TRUE(platform::writeWholeFile(path, "x", 1));
    ASSERT_EQ(::chmod(path.c_str(), 0440), 0);
    ASSERT_TRUE(platform::clearReadOnlyAttribute(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A file that can be written keeps its mode.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(platform::clearReadOnlyAttribute(path));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    EXPECT_FALSE(platform::clearReadOnlyAttribute(dir.file("missing.met")));
}

}  // namespace

namespace {

// readOnlyWhenOpened is recorded at each open and not checked again, so after a chmod it stays
// false until the file is reopened. A move carries the value over, and close resets it to false.
TEST(FileHandleReadOnly, AsOpenedIsTheAttributeAtTheOpen) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ASSERT_TRUE(platform::writeWholeFile(path, "x", 1));
    platform::FileHandle f;
    EXPECT_FALSE(f.readOnlyWhenOpened());
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::Read));
    EXPECT_FALSE(f.readOnlyWhenOpened());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(f.readOnlyWhenOpened());  // not asked again
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::Read));
    EXPECT_TRUE(f.readOnlyWhenOpened());
    platform::FileHandle moved(std::move(f));
    EXPECT_TRUE(moved.readOnlyWhenOpened());
    moved.close();
    EXPECT_FALSE(moved.readOnlyWhenOpened());
}

// readUpTo returns the number of bytes read from the offset, fewer than asked only at the end of
// the file. From 3 in a ten-byte file it gives 7, and from 10 it gives 0. A closed handle or a
// negative offset gives -1.
TEST(FileHandleReadUpTo, StopsOnlyAtTheEndOfTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    const std::string bytes = "0123456789";
    ASSERT_TRUE(platform::writeWholeFile(path, bytes.data(), bytes.size()));
    platform::FileHandle f;
    char buf[32] = {};
    EXPECT_EQ(f.readUpTo(0, buf, sizeof buf), -1);  // not open
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::Read));
    EXPECT_EQ(f.readUpTo(0, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(f.readUpTo(3, buf, sizeof buf), 7);
    EXPECT_EQ(std::string(buf, 7), "3456789");
    EXPECT_EQ(f.readUpTo(10, buf, sizeof buf), 0);
    EXPECT_EQ(f.readUpTo(-1, buf, sizeof buf), -1);
}

}  // namespace
