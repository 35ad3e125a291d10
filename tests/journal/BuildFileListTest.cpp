/*
 * BuildFileList appends the names in a folder that match a wildcard mask to the given list, in
 * byte order of name, and returns whether any name matched.
 */
#include "journal/BuildFileList.h"
#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace journal;

TEST(BuildFileList, MatchesMaskInNameOrder) {
    testsupport::TempDir dir;
    for (const char* name : {"b-1-2021.g_log", "a.g_log", "c.g_log.bak", "x.d_log", "1.g_lo", ".g_log"})
        ASSERT_TRUE(platform::writeWholeFile(dir.file(name), "x", 1));
    ASSERT_TRUE(platform::createFolder(dir.file("sub.g_log")));

    std::vector<std::string> list{"kept"};
    // With attribute 0 the folder sub.g_log is left out, and c.g_log.bak fails because the mask
    // must match the whole name.
    EXPECT_TRUE(BuildFileList(dir.path() + "*.g_log", 0, list));
    EXPECT_EQ(list, (std::vector<std::string>{"kept", ".g_log", "a.g_log", "b-1-2021.g_log"}));

    list.clear();
    EXPECT_TRUE(BuildFileList(dir.path() + "*.g_log", kFileAttrAny, list));
    EXPECT_EQ(list, (std::vector<std::string>{".g_log", "a.g_log", "b-1-2021.g_log", "sub.g_log"}));

    list.clear();
    // ? takes exactly one character, so neither .g_log nor 1.g_lo matches.
    EXPECT_TRUE(BuildFileList(dir.path() + "?.*_log", 0, list));
    EXPECT_EQ(list, (std::vector<std::string>{"a.g_log", "x.d_log"}));

    list.clear();
    EXPECT_FALSE(BuildFileList(dir.path() + "*.none", kFileAttrAny, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(BuildFileList(dir.path() + "missing/*", kFileAttrAny, list));
}
