// What cut-short writes leave behind: the hidden copies of killed writers are removed before
// the next write in their folder, and a file whose folder is not ours is written in place
// behind a copy that the next start puts back when the write did not finish.

#include "platform/WriteRecovery.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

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

// The hidden file of a writer that is gone goes before the next replacement in its folder,
// also when the number in its name is a running process's now (after a restart another
// process may bear it); the hidden file of a writer still at work, and files that only look
// alike, stay.
TEST(WriteRecovery, TheHiddenFilesOfWritersThatAreGoneGoBeforeTheNextWriteInTheirFolder) {
    testsupport::TempDir dir;
    platform::replace_test_hooks::setNamelessFiles(false);
    // A writer at work: its hidden file is there until it is done.
    platform::SafeFileReplace working;
    ASSERT_TRUE(working.begin(dir.file("0003.chr")));
    ASSERT_TRUE(working.write("3", 1));
    const std::vector<std::string> workingFile = folderNames(dir.path());
    ASSERT_EQ(workingFile.size(), 1u);
    // A writer killed half-way, its number then borne by a running process (our parent).
    const auto writeHalf = [&] {
        return platform::replaceWholeFile(dir.file("0002.chr"), std::string(3 << 20, 'n').data(), 3 << 20) ? 0 : 1;
    };
    ASSERT_TRUE(testsupport::runKilledAfterStep(2, writeHalf).killed);
    platform::replace_test_hooks::setNamelessFiles(true);
    std::vector<std::string> left = folderNames(dir.path());
    std::erase(left, workingFile[0]);
    ASSERT_EQ(left.size(), 1u);
    const std::string reused = ".ventrix-" + std::to_string(::getppid()) + "-1.tmp";
    ASSERT_EQ(::rename(dir.file(left[0]).c_str(), dir.file(reused).c_str()), 0);
    // Left by a writer of an older build, which marked nothing.
    const std::string dead = ".ventrix-" + std::to_string(deadPid()) + "-4.tmp";
    const std::string foreign = ".ventrix-notes.tmp";
    for (const std::string& name : {dead, foreign})
        touch(dir.file(name));

    platform::recovery_test_hooks::forgetCleanedFolders();
    ASSERT_TRUE(platform::replaceWholeFile(dir.file("0001.chr"), "new", 3));
    std::vector<std::string> expected = {foreign, workingFile[0], "0001.chr"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(dir.path()), expected);

    ASSERT_TRUE(working.commit()) << working.errorString();
    EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{foreign, "0001.chr", "0003.chr"}));
}

// A replacement's new file is its writer's work only while it bears a hidden name: once it
// bears the file's own, nothing marks it any more, also while its writer keeps it open, and
// a run's lock taken on it before it got the name (as a run holds a chromatogram) stays.
TEST(WriteRecovery, AReplacedFileIsNoWritersWorkOnceItBearsItsName) {
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless" : "named temporary");
        testsupport::TempDir dir;
        platform::replace_test_hooks::setNamelessFiles(nameless);
        platform::SafeFileReplace next;
        ASSERT_TRUE(next.begin(dir.file("0001.chr")));
        ASSERT_TRUE(next.write("new", 3));
        ASSERT_EQ(::flock(next.newFile().fd(), LOCK_EX | LOCK_NB), 0);
        FileHandle kept;
        ASSERT_TRUE(next.commit(&kept)) << next.errorString();
        platform::replace_test_hooks::setNamelessFiles(true);

        FileHandle other;
        ASSERT_TRUE(other.open(dir.file("0001.chr"), FileHandle::Mode::ReadWrite));
        EXPECT_EQ(platform::markWriting(other.fd()), platform::WriterMark::Taken);
        EXPECT_NE(::flock(other.fd(), LOCK_EX | LOCK_NB), 0) << "the run's lock went with the mark";
    }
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

// A write in place cut half-way whose writer's number a running process bears now (another
// process took it after a restart) is put back all the same: no record of a writer that is
// gone is taken for a live one's. The record of a writer still at work stays, and its file
// is left to it.
TEST_P(WriteInPlace, ACutWriteIsPutBackThoughARunningProcessBearsItsWritersNumber) {
    // The first kill point after which the new content is going into the file, its old
    // content waiting in the copy.
    int step = 1;
    for (; step < 100; ++step) {
        ASSERT_TRUE(testsupport::runKilledAfterStep(step, [&] { return writeBack(true); }).killed);
        if (!folderNames(recovery).empty() && fileBytes(path) != old) break;
        platform::restoreUnfinishedWrites(recovery);
    }
    const std::vector<std::string> records = folderNames(recovery);
    ASSERT_EQ(records.size(), 1u);

    // Another process at work meanwhile, stopped half-way through a write in place of its
    // own: its record is its own until it is done.
    const std::string other = shared.file("0002.chr");
    ::chmod(shared.folder().c_str(), 0755);
    ASSERT_TRUE(platform::writeWholeFile(other, old.data(), old.size()));
    shared.giveToWriter(other);
    shared.seal();
    const auto writeOther = [&] {
        ForeignFolder::becomeWriter();
        platform::setRecoveryFolder(recovery);
        FileHandle f;
        if (!f.open(other, FileHandle::Mode::ReadWrite)) return 2;
        return platform::replaceFileStart(other, f, head.data(), head.size()) ? 0 : 3;
    };
    testsupport::StoppedWrite working(step, writeOther);
    ASSERT_TRUE(working.stopped());
    ASSERT_EQ(folderNames(recovery).size(), 2u);

    const std::string reused = std::to_string(::getppid()) + "-1.ventrix-recovery";
    ASSERT_EQ(::rename((recovery + "/" + records[0]).c_str(), (recovery + "/" + reused).c_str()), 0);
    const platform::RecoveryOutcome outcome = platform::restoreUnfinishedWrites(recovery);
    EXPECT_EQ(outcome.restored, 1);
    EXPECT_EQ(outcome.failed, 1) << "the record of the writer at work";
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(folderNames(recovery).size(), 1u);

    EXPECT_EQ(working.resume(), 0);
    EXPECT_EQ(fileBytes(other), replaced);
    EXPECT_TRUE(folderNames(recovery).empty());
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
