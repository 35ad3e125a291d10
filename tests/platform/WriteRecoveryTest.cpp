// What cut-short writes leave behind: the hidden copies of killed writers are removed before
// the next write in their folder, and a file whose folder is not ours is written in place
// behind a copy that the next start puts back when the write did not finish.

#include "platform/WriteRecovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SafeFileReplace.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/TempDir.h"

using platform::FileHandle;
using testsupport::bytePattern;
using testsupport::fileBytes;
using testsupport::folderNames;
using testsupport::ForeignFolder;
using testsupport::StepRun;

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// A pid that surely ran and ended: a child's, once it is collected.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void touch(const std::string& path) { ASSERT_TRUE(platform::writeWholeFile(path, "x", 1)); }

}  // namespace

TEST(WriteRecoveryNames, OnlyOurOwnNamesCarryAPid) {
    struct Case {
        const char* name;
        std::int64_t tempPid;
        std::int64_t recordPid;
    };
    const Case cases[] = {
        {.name = ".ventrix-123-0.tmp", .tempPid = 123, .recordPid = -1},
        {.name = ".ventrix-123-0.tmpr", .tempPid = -1, .recordPid = -1},
        {.name = ".ventrix-0123-0.tmp", .tempPid = -1, .recordPid = -1},
        {.name = ".ventrix--0.tmp", .tempPid = -1, .recordPid = -1},
        {.name = ".ventrix-12a-0.tmp", .tempPid = -1, .recordPid = -1},
        {.name = ".ventrix-99999999999-0.tmp", .tempPid = -1, .recordPid = -1},
        {.name = "0001.chr", .tempPid = -1, .recordPid = -1},
        {.name = "77-3.ventrix-recovery", .tempPid = -1, .recordPid = 77},
        {.name = "77-.ventrix-recovery", .tempPid = -1, .recordPid = -1},
        {.name = "x77-3.ventrix-recovery", .tempPid = -1, .recordPid = -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::recovery_names::pidOfTempName(c.name), c.tempPid) << c.name;
        EXPECT_EQ(platform::recovery_names::pidOfRecordName(c.name), c.recordPid) << c.name;
    }
    EXPECT_EQ(platform::recovery_names::pidOfTempName(platform::recovery_names::nextTempName()), ::getpid());
    EXPECT_EQ(platform::recovery_names::pidOfRecordName(platform::recovery_names::nextRecordName()), ::getpid());
}

// The hidden file of a dead writer goes before the next replacement in its folder; those of
// running processes and files that only look alike stay.
TEST(WriteRecovery, TheHiddenFilesOfDeadWritersGoBeforeTheNextWriteInTheirFolder) {
    testsupport::TempDir dir;
    const std::string dead = ".ventrix-" + std::to_string(deadPid()) + "-4.tmp";
    const std::string running = ".ventrix-" + std::to_string(::getppid()) + "-1.tmp";
    const std::string foreign = ".ventrix-notes.tmp";
    for (const std::string& name : {dead, running, foreign})
        touch(dir.file(name));
    platform::recovery_test_hooks::forgetCleanedFolders();
    ASSERT_TRUE(platform::replaceWholeFile(dir.file("0001.chr"), "new", 3));
    const std::vector<std::string> names = folderNames(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{running, foreign, "0001.chr"}));
}

class WriteInPlace : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        platform::replace_test_hooks::setNamelessFiles(GetParam());
        ASSERT_TRUE(platform::writeWholeFile(path, old.data(), old.size()));
        shared.giveToWriter(path);
        shared.seal();
        replaced = old;
        std::copy(head.begin(), head.end(), replaced.begin());
    }
    void TearDown() override {
        platform::replace_test_hooks::setNamelessFiles(true);
        platform::setRecoveryFolder({});
    }

    // The write-back of a chromatogram as a run makes it, by the folder's writer.
    int writeBack(bool withRecovery) const {
        ForeignFolder::becomeWriter();
        if (withRecovery) platform::setRecoveryFolder(recovery);
        FileHandle f;
        if (!f.open(path, FileHandle::Mode::ReadWrite)) return 2;
        std::string error;
        return platform::replaceFileStart(path, f, head.data(), head.size(), nullptr, &error) ? 0 : 3;
    }

    testsupport::TempDir dir;
    ForeignFolder shared{dir.path()};
    const std::string path = shared.file("0001.chr");
    const std::string recovery = shared.programFolder() + "Recovery_Dravik";
    const std::vector<std::uint8_t> old = bytePattern((5 << 20) / 2, 11);
    const std::vector<std::uint8_t> head = bytePattern(5000, 13);
    std::vector<std::uint8_t> replaced;
};

TEST_P(WriteInPlace, AFileOfAFolderThatIsNotOursIsWrittenInPlace) {
    const ino_t inode = inodeOf(path);
    const StepRun run = testsupport::runKilledAfterStep(1 << 30, [&] { return writeBack(true); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fileBytes(path), replaced);
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(folderNames(shared.folder()), std::vector<std::string>{"0001.chr"});
    EXPECT_TRUE(folderNames(recovery).empty());
}

TEST_P(WriteInPlace, WithoutARecoveryFolderItIsAFailureAndTheFileStays) {
    const StepRun run = testsupport::runKilledAfterStep(1 << 30, [&] { return writeBack(false); });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(folderNames(shared.folder()), std::vector<std::string>{"0001.chr"});
}

// Killed after any step, then started again: the file is the old one or the new one whole,
// nothing is left beside it, and the recovery folder is empty again.
TEST_P(WriteInPlace, AKillAfterEveryStepTearsNothingOnceTheNextStartHasRun) {
    int oldSeen = 0, newSeen = 0, restored = 0;
    const int points =
        testsupport::forEachKillPoint([&] { return writeBack(true); },
                                      [&](int step, const StepRun& run) {
                                          SCOPED_TRACE("killed after step " + std::to_string(step));
                                          if (!run.killed) {
                                              EXPECT_EQ(run.exitCode, 0);
                                          }
                                          restored += platform::restoreUnfinishedWrites(recovery).restored;
                                          const std::vector<std::uint8_t> now = fileBytes(path);
                                          const bool isOld = now == old, isNew = now == replaced;
                                          EXPECT_TRUE(isOld || isNew) << "a torn file of " << now.size() << " bytes";
                                          oldSeen += isOld;
                                          newSeen += isNew;
                                          EXPECT_EQ(folderNames(shared.folder()), std::vector<std::string>{"0001.chr"});
                                          EXPECT_TRUE(folderNames(recovery).empty());
                                          if (isNew && run.killed) {
                                              platform::writeWholeFile(path, old.data(), old.size());
                                              shared.giveToWriter(path);
                                          }
                                          return !::testing::Test::HasFailure();
                                      });
    EXPECT_GT(points, 5);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_GT(restored, 0);  // a kill while the new content went in was put back
    EXPECT_EQ(fileBytes(path), replaced);
}

// A record whose file was replaced by another since has nothing to put back: it goes, and
// the other file stays as it is.
TEST_P(WriteInPlace, ARecordOfAFileReplacedSinceIsDropped) {
    // The first kill point after which a copy waits to be put back.
    for (int step = 1; step < 100 && folderNames(recovery).empty(); ++step)
        ASSERT_TRUE(testsupport::runKilledAfterStep(step, [&] { return writeBack(true); }).killed);
    ASSERT_FALSE(folderNames(recovery).empty());
    ::chmod(shared.folder().c_str(), 0755);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_TRUE(platform::writeWholeFile(path, "other", 5));
    const platform::RecoveryOutcome outcome = platform::restoreUnfinishedWrites(recovery);
    EXPECT_EQ(outcome.restored, 0);
    EXPECT_EQ(fileBytes(path), (std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'}));
    EXPECT_TRUE(folderNames(recovery).empty());
}

INSTANTIATE_TEST_SUITE_P(NewFile, WriteInPlace, ::testing::Values(true, false), [](const auto& testCase) {
    return std::string(testCase.param ? "Nameless" : "NamedTemporary");
});
