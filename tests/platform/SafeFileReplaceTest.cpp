// Replacing a file: the old bytes stay until the new file is whole, whatever stops the
// replacement half-way, and nothing is left behind.

#include "platform/SafeFileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/WriteRecovery.h"
#include "tests/support/FileBytes.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/TempDir.h"

using platform::FileHandle;
using platform::SafeFileReplace;
using testsupport::bytePattern;
using testsupport::fileBytes;
using testsupport::folderNames;
using testsupport::StepRun;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Both ways of writing the new file: nameless where the file system has them, and with a
// temporary name where it has not.
class SafeFileReplaceTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { platform::replace_test_hooks::setNamelessFiles(GetParam()); }
    void TearDown() override { platform::replace_test_hooks::setNamelessFiles(true); }
    testsupport::TempDir dir;
};

}  // namespace

TEST_P(SafeFileReplaceTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const std::string path = dir.file("state.dat");
    ASSERT_TRUE(platform::writeWholeFile(path, "old content, longer than the new", 32));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    std::string error;
    ASSERT_TRUE(platform::replaceWholeFile(path, "new", 3, &error)) << error;
    EXPECT_EQ(fileBytes(path), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"state.dat"});

    // A missing file is created.
    ASSERT_TRUE(platform::replaceWholeFile(dir.file("fresh.dat"), "x", 1));
    EXPECT_EQ(fileBytes(dir.file("fresh.dat")), std::vector<std::uint8_t>{'x'});
}

TEST_P(SafeFileReplaceTest, AFileWithoutWritePermissionKeepsItsMode) {
    const std::string path = dir.file("a.met");
    ASSERT_TRUE(platform::writeWholeFile(path, "old", 3));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(platform::replaceWholeFile(path, "newer", 5));
    EXPECT_EQ(fileBytes(path).size(), 5u);
    EXPECT_EQ(modeOf(path), 0444u);
}

TEST_P(SafeFileReplaceTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    const std::string target = dir.file("real.chr");
    const std::string link = dir.file("link.chr");
    ASSERT_TRUE(platform::writeWholeFile(target, "old", 3));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(platform::replaceWholeFile(link, "new!", 4));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(fileBytes(target).size(), 4u);
}

TEST_P(SafeFileReplaceTest, TheStartOfAFileIsReplacedAndItsTailKept) {
    const std::string path = dir.file("a.chr");
    const std::vector<std::uint8_t> old = bytePattern(3 << 20, 1);
    ASSERT_TRUE(platform::writeWholeFile(path, old.data(), old.size()));
    FileHandle f;
    ASSERT_TRUE(f.open(path, FileHandle::Mode::ReadWrite));
    const std::vector<std::uint8_t> head = bytePattern(1000, 9);

    FileHandle kept;
    ASSERT_TRUE(platform::replaceFileStart(path, f, head.data(), head.size(), &kept));
    std::vector<std::uint8_t> expected = old;
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(fileBytes(path), expected);
    // The kept handle is the new file under the name; the old handle still reads the old bytes.
    EXPECT_TRUE(kept.isFileAt(path));
    EXPECT_FALSE(f.isFileAt(path));
    std::uint8_t first = 0;
    ASSERT_TRUE(f.readAt(0, &first, 1));
    EXPECT_EQ(first, old[0]);
}

// A failed step before the rename leaves the old bytes and no new file.
TEST_P(SafeFileReplaceTest, AFileSizeLimitLeavesTheOldFileAndNothingElse) {
    const std::string path = dir.file("0001.chr");
    const std::vector<std::uint8_t> old = bytePattern(20000, 3);
    ASSERT_TRUE(platform::writeWholeFile(path, old.data(), old.size()));
    const std::vector<std::uint8_t> bigger = bytePattern(30000, 5);

    const int rc = testsupport::runUnderFileSizeLimit(25000, [&] {
        SafeFileReplace r;
        if (!r.begin(path)) return 2;
        if (r.write(bigger.data(), bigger.size())) return 3;
        if (r.errorString().find("Ошибка записи") == std::string::npos) return 4;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"0001.chr"});
}

TEST_P(SafeFileReplaceTest, AbandonedReplacementLeavesNothing) {
    const std::string path = dir.file("a.dat");
    ASSERT_TRUE(platform::writeWholeFile(path, "old", 3));
    {
        SafeFileReplace r;
        ASSERT_TRUE(r.begin(path));
        ASSERT_TRUE(r.write("half", 4));
    }
    EXPECT_EQ(fileBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"a.dat"});
}

TEST_P(SafeFileReplaceTest, AMissingFolderIsAFailureWithItsReason) {
    std::string error;
    EXPECT_FALSE(platform::replaceWholeFile(dir.file("none/a.dat"), "x", 1, &error));
    EXPECT_NE(error.find("Не удается открыть папку файла"), std::string::npos) << error;
}

// A process killed after any step of a replacement leaves the old file byte for byte, or
// the new one whole; a nameless new file leaves nothing else behind.
TEST_P(SafeFileReplaceTest, AKillAfterEveryStepLeavesTheOldFileOrTheNewOne) {
    const std::string path = dir.file("0002.chr");
    const std::vector<std::uint8_t> old = bytePattern((5 << 20) / 2, 11);
    ASSERT_TRUE(platform::writeWholeFile(path, old.data(), old.size()));
    const std::vector<std::uint8_t> head = bytePattern(5000, 13);
    std::vector<std::uint8_t> replaced = old;
    std::copy(head.begin(), head.end(), replaced.begin());

    int oldSeen = 0, newSeen = 0, leftovers = 0;
    const int points = testsupport::forEachKillPoint(
        [&] {
            FileHandle f;
            if (!f.open(path, FileHandle::Mode::ReadWrite)) return 2;
            return platform::replaceFileStart(path, f, head.data(), head.size()) ? 0 : 3;
        },
        [&](int step, const StepRun& run) {
            SCOPED_TRACE("killed after step " + std::to_string(step));
            if (!run.killed) {
                EXPECT_EQ(run.exitCode, 0);
            }
            const std::vector<std::uint8_t> now = fileBytes(path);
            const bool isOld = now == old, isNew = now == replaced;
            EXPECT_TRUE(isOld || isNew) << "a torn file of " << now.size() << " bytes";
            oldSeen += isOld;
            newSeen += isNew;
            // A temporary name is the only trace a killed process may leave: with a nameless
            // new file only between its naming and the rename. The next write in the folder
            // (as the next run makes it) removes it.
            for (const std::string& n : folderNames(dir.path())) {
                if (n == "0002.chr") continue;
                EXPECT_EQ(n.rfind(".ventrix-", 0), 0u) << n;
                ++leftovers;
            }
            platform::recovery_test_hooks::forgetCleanedFolders();
            EXPECT_TRUE(platform::replaceWholeFile(dir.file("0003.chr"), "next", 4));
            EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"0002.chr", "0003.chr"}));
            ::unlink(dir.file("0003.chr").c_str());
            // Back to the old file for the next kill point.
            if (isNew && run.killed) platform::writeWholeFile(path, old.data(), old.size());
            return !::testing::Test::HasFailure();
        });
    // The head, three chunks of the tail, the flush, (the naming,) the rename, the folder.
    EXPECT_EQ(points, GetParam() ? 8 : 7);
    EXPECT_EQ(leftovers, GetParam() ? 1 : 5);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 1);
    EXPECT_EQ(fileBytes(path), replaced);
}

TEST_P(SafeFileReplaceTest, TheOwnerIsKeptWhereTheSystemAllowsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another owner";
    const std::string path = dir.file("a.chr");
    ASSERT_TRUE(platform::writeWholeFile(path, "old", 3));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(platform::replaceWholeFile(path, "new", 3));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

INSTANTIATE_TEST_SUITE_P(NewFile, SafeFileReplaceTest, ::testing::Values(true, false), [](const auto& testCase) {
    return std::string(testCase.param ? "Nameless" : "NamedTemporary");
});
