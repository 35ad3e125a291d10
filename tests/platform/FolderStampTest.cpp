/*
 * Checks when folderUnchanged accepts a folder's earlier stamp as still matching its present
 * state. A FolderStamp holds whether the folder exists, whether its file system keeps local times,
 * its device and inode, its modification and change times, and the time the stamp was taken;
 * folderStamp fills it from a path. The first test builds stamps by hand and alters fields per
 * case, and the others stamp real folders inside a temporary folder.
 */
#include "platform/FolderStamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "tests/support/FolderTimes.h"
#include "tests/support/TempDir.h"

using platform::FileTime;
using platform::FolderStamp;
using platform::folderUnchanged;
using namespace std::chrono_literals;

namespace {

// A folder last changed at 1000 s, stamped ten seconds later.
FolderStamp settledStamp() {
    FolderStamp s;
    s.exists = true;
    s.localTimes = true;
    s.device = 8;
    s.inode = 42;
    // Times are seconds plus nanoseconds, so {1000, 500} is 1000 s and 500 ns, ten seconds before
    // the stamp is taken.
    s.modified = {1000, 500};
    s.changed = {1000, 500};
    s.takenAt = {1010, 0};
    return s;
}

// No folder found at the path.
FolderStamp missingStamp(FileTime takenAt) {
    // Only takenAt is set; every other field keeps its default.
    FolderStamp s;
    s.takenAt = takenAt;
    return s;
}

}  // namespace

// Both stamps start equal apart from takenAt (1010 and 1020), and each case alters one or both. A
// stamp is accepted only when existence, device, inode and both times match and the times are
// local. The last modification must also be at least two seconds before the first stamp and not in
// the future.
TEST(FolderStamp, AStampIsBelievedOnlyWhereNoChangeCouldHideInIt) {
    struct Case {
        const char* what;
        std::function<void(FolderStamp& before, FolderStamp& now)> change;
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {.what = "the same stamp", .change = [](FolderStamp&, FolderStamp&) {}, .unchanged = true},
        {.what = "modified a nanosecond later",
         .change = [](FolderStamp&, FolderStamp& n) { n.modified.nanoseconds += 1; },
         .unchanged = false},
        {.what = "modified a second later",
         .change = [](FolderStamp&, FolderStamp& n) { n.modified.seconds += 1; },
         .unchanged = false},
        {.what = "modification time set back",
         .change =
             [](FolderStamp&, FolderStamp& n) {
                 n.modified = {900, 0};
             },
         .unchanged = false},
        {.what = "its change time alone differs",
         .change = [](FolderStamp&, FolderStamp& n) { n.changed.nanoseconds += 1; },
         .unchanged = false},
        {.what = "another folder (inode)",
         .change = [](FolderStamp&, FolderStamp& n) { n.inode += 1; },
         .unchanged = false},
        {.what = "another file system (device)",
         .change = [](FolderStamp&, FolderStamp& n) { n.device += 1; },
         .unchanged = false},
        {.what = "missing at the first stamp",
         .change =
             [](FolderStamp& b, FolderStamp&) {
                 b = missingStamp({1010, 0});
             },
         .unchanged = false},
        {.what = "missing now",
         .change =
             [](FolderStamp&, FolderStamp& n) {
                 n = missingStamp({1020, 0});
             },
         .unchanged = false},
        {.what = "missing at both",
         .change =
             [](FolderStamp& b, FolderStamp& n) {
                 // Even two equal stamps of a missing folder are refused.
                 b = n = missingStamp({1020, 0});
             },
         .unchanged = false},
        {.what = "a network file system",
         .change = [](FolderStamp& b, FolderStamp&) { b.localTimes = false; },
         .unchanged = false},
        // Two seconds, FAT's unit, before the stamp was taken: a later change gets a later time.
        {.what = "changed exactly two seconds before the stamp",
         .change =
             [](FolderStamp& b, FolderStamp& n) {
                 // 1010 − 1008 is exactly 2 s, so the margin is met and the stamp is accepted.
                 b.modified = n.modified = {1008, 0};
             },
         .unchanged = true},
        {.what = "changed a nanosecond less than two seconds before",
         .change =
             [](FolderStamp& b, FolderStamp& n) {
                 // 1010 − 1008.000000001 is just under 2 s, so the stamp is refused.
                 b.modified = n.modified = {1008, 1};
             },
         .unchanged = false},
        {.what = "changed in the moment the stamp was taken",
         .change = [](FolderStamp& b, FolderStamp& n) { b.modified = n.modified = b.takenAt; },
         .unchanged = false},
        {.what = "dated in the future",
         .change =
             [](FolderStamp& b, FolderStamp& n) {
                 b.modified = n.modified = {5000, 0};
             },
         .unchanged = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderStamp before = settledStamp();
        FolderStamp now = settledStamp();
        // The second stamp is taken ten seconds after the first.
        now.takenAt = {1020, 0};
        c.change(before, now);
        EXPECT_EQ(folderUnchanged(before, now), c.unchanged);
    }
}

// Each case sets the folder's time an hour back, stamps it, makes one change and stamps it again.
// Rewriting a file in place leaves the folder's stamp as it was, while creating, removing or
// renaming in an entry changes it. A folder replaced by a new one carrying the same modification
// time is also refused.
TEST(FolderStamp, AFileCreatedRemovedOrRenamedInTheFolderChangesItsStamp) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("chroms");
    ASSERT_TRUE(platform::createFolder(folder));
    ASSERT_TRUE(platform::writeWholeFile(folder + "/1.chr", "a", 1));
    ASSERT_TRUE(platform::writeWholeFile(dir.file("outside.chr"), "b", 1));

    struct Case {
        const char* what;
        std::function<void()> change;
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {.what = "nothing done", .change = [] {}, .unchanged = true},
        {.what = "a file rewritten in place",
         .change = [&] { ASSERT_TRUE(platform::writeWholeFile(folder + "/1.chr", "cc", 2)); },
         .unchanged = true},
        {.what = "a file created",
         .change = [&] { ASSERT_TRUE(platform::writeWholeFile(folder + "/2.chr", "d", 1)); },
         .unchanged = false},
        {.what = "a file removed", .change = [&] { std::filesystem::remove(folder + "/2.chr"); }, .unchanged = false},
        {.what = "a file renamed into it",
         .change = [&] { std::filesystem::rename(dir.file("outside.chr"), folder + "/3.chr"); },
         .unchanged = false},
        {.what = "the folder replaced by another, dated the same",
         .change =
             [&] {
                 std::filesystem::rename(folder, dir.file("old"));
                 ASSERT_TRUE(platform::createFolder(folder));
                 // Copying the old folder's modification time onto the new one means that time
                 // alone cannot show the swap.
                 std::filesystem::last_write_time(folder, std::filesystem::last_write_time(dir.file("old")));
             },
         .unchanged = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Last changed an hour ago: the stamp can show every later change.
        testsupport::setModifiedFromNow(folder, -1h);
        const FolderStamp before = platform::folderStamp(folder);
        ASSERT_TRUE(before.exists);
        ASSERT_TRUE(before.localTimes) << "the temp folder lies on a file system not known as local";
        c.change();
        EXPECT_EQ(folderUnchanged(before, platform::folderStamp(folder)), c.unchanged);
    }
}

// The folder's time is set an hour ahead, so even two stamps taken one after the other are
// refused.
TEST(FolderStamp, AFolderDatedInTheFutureIsNeverBelieved) {
    testsupport::TempDir dir;
    testsupport::setModifiedFromNow(dir.path(), 1h);
    const FolderStamp stamp = platform::folderStamp(dir.path());
    ASSERT_TRUE(stamp.exists);
    EXPECT_FALSE(folderUnchanged(stamp, platform::folderStamp(dir.path())));
}

// A missing path, a plain file and an empty path each give a stamp with exists false, and such a
// stamp never matches, not even itself.
TEST(FolderStamp, NoFolderAtThePathIsNoStamp) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::writeWholeFile(dir.file("a.chr"), "a", 1));
    for (const std::string& path : {dir.file("missing"), dir.file("a.chr"), std::string()}) {
        SCOPED_TRACE(path);
        const FolderStamp stamp = platform::folderStamp(path);
        EXPECT_FALSE(stamp.exists);
        EXPECT_FALSE(folderUnchanged(stamp, stamp));
    }
}
