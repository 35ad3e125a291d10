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

}  // namespace
