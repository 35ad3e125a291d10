/*
 * Checks path splitting on both '/' and '\\', and text helpers that count UTF-8 characters rather
 * than bytes.
 */
#include "base/TextUtil.h"

#include <gtest/gtest.h>

using namespace base;

TEST(TextUtil, PathsSplitOnBothSeparators) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // The folder keeps its trailing separator, and the extension comes from the file name alone,
    // so the ".d" of the folder name does not count; a path with no separator has an empty folder.
    const Case cases[] = {
        {"/data/Chroms/Chrom1/a.chr3", "/data/Chroms/Chrom1/", "a.chr3", ".chr3"},
        {"C:\\Chroms\\b.chr", "C:\\Chroms\\", "b.chr", ".chr"},
        {"/data/x.chr.d/noext", "/data/x.chr.d/", "noext", ""},
        {"plain", "", "plain", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.ext) << c.path;
    }
}

TEST(TextUtil, Utf8Counting) {
    // "Азот N2" is 11 bytes but 7 characters, since each Cyrillic letter takes two bytes.
    EXPECT_EQ(utf8Length("Азот N2"), 7u);
    EXPECT_EQ(utf8Left("Азот N2", 3), "Азо");
    EXPECT_EQ(trim("  a b \t"), "a b");
    // The inserted ", " contains the searched ",", so replaceAll must not rescan text it has just
    // inserted.
    EXPECT_EQ(replaceAll("a,b,c", ",", ", "), "a, b, c");
}
