/*
 * Checks that listFolder lists every entry of a folder, files and subfolders alike, in byte order
 * and without the dot entries. It also checks that a failed listing leaves the list empty, and
 * that the read-only attribute follows the mode bits.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileHandle.h"
#include "platform/FolderListing.h"
#include "tests/support/TempDir.h"

namespace {

// A hidden file and a subfolder are both listed, and "10.chr" comes before "9.chr" because names
// are compared byte by byte, not as numbers. The list's earlier contents are replaced.
TEST(FolderListingTest, EveryEntryInByteOrderWithoutDots) {
    testsupport::TempDir dir;
    for (const char* name : {"b.chr", "B.chr", ".hidden", "a.chr3", "Ж.chr", "10.chr", "9.chr"})
        ASSERT_TRUE(platform::writeWholeFile(dir.file(name), "x", 1));
    ASSERT_TRUE(platform::createFolder(dir.file("sub.chr")));

    std::vector<std::string> names{"left over"};
    ASSERT_TRUE(platform::listFolder(dir.path(), names));
    // Byte order: '.' < digits < upper case < lower case < UTF-8 Cyrillic.
    const std::vector<std::string> expected{".hidden", "10.chr", "9.chr", "B.chr", "a.chr3", "b.chr", "sub.chr",
                                            "Ж.chr"};
    EXPECT_EQ(names, expected);
}

// A missing folder gives false and clears the list; an empty path also gives false.
TEST(FolderListingTest, MissingFolderGivesNothing) {
    testsupport::TempDir dir;
    std::vector<std::string> names{"left over"};
    EXPECT_FALSE(platform::listFolder(dir.file("gone"), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(platform::listFolder("", names));
}

// The attribute is read from the mode bits each time, so it follows a chmod made while the file is
// open, and it is false once the handle is closed.
TEST(FolderListingTest, ReadOnlyAttributeFollowsTheModeBits) {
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
