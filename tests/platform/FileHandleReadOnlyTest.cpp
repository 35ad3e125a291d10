#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

namespace {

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
