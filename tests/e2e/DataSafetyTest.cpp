// The real program as an operator's machine fails it: the station calling twice at once on
// one folder, a file system that takes no more bytes, a run killed half-way through its
// write-back, a file system without nameless files, and a shared acquisition folder where
// the program's user may write the chromatograms but create no file. No chromatogram is
// ever torn, nothing is left hidden, and every call gets its verdict.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/StateGolden.h"
#include "tests/support/StationRun.h"

using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::ForeignFolder;
using testsupport::StationRun;

namespace {

double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

// A helium measurement of three parallels 20 minutes apart; each file carries a large
// extra block (66 bytes a record), so a write of one run into another's file would show.
CalcSetSpec parallelsWithLargeBlocks(int extraRecords = 4000) {
    CalcSetSpec spec = CalcSetSpec::helium(3);
    spec.adjust = [extraRecords](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
        file.analysisDate = at(10, 20 * i);
        file.extraRecordCount = extraRecords;
    };
    return spec;
}

// Everything but the report and the result fields is the file as the station wrote it, and
// the report is one whole RTF document.
void expectWholeWithReport(const std::string& path, const testsupport::ChromSpec& written) {
    SCOPED_TRACE(path);
    measurement::ChromImage image;
    ASSERT_TRUE(image.load(path)) << image.errorString();
    EXPECT_TRUE(image.header().resultStored());
    EXPECT_FALSE(image.header().resultNegative());
    EXPECT_EQ(image.methodBlock(), written.methodBlock);
    const testsupport::ChromBuilder original(written);
    measurement::ChromImage stored;
    // The station's blocks after the report: compared with a fresh copy of the original.
    testsupport::TempDir dir;
    original.write(dir.file("original.chr"));
    ASSERT_TRUE(stored.load(dir.file("original.chr")));
    EXPECT_EQ(image.extraBlock(), stored.extraBlock());
    EXPECT_EQ(image.groupBlock(), stored.groupBlock());
    ASSERT_EQ(image.peakCount(), stored.peakCount());
    for (std::size_t p = 0; p < image.peakCount(); ++p)
        EXPECT_EQ(image.peakArea(p), stored.peakArea(p));

    // The report as stored: read straight from the file behind the method block.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(path, bytes, std::size_t{1} << 28));
    const auto& h = image.header();
    const std::size_t at = static_cast<std::size_t>(h.headerSize()) +
                           static_cast<std::size_t>(h.pointCount()) * h.signalChannels() * 4 +
                           image.methodBlock().size();
    ASSERT_GT(h.rtfSize(), 0);
    ASSERT_LE(at + static_cast<std::size_t>(h.rtfSize()), bytes.size());
    const std::string rtf(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at) + h.rtfSize());
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.back(), '}');
}

// The program's settings: two chromatograms per measurement, so that a measurement the
// station asks for again is evaluated again, with the partner its report names.
void measureWithTwoChromatograms(const StationRun& station) {
    std::vector<std::uint8_t> state = testsupport::defaultStateBytes();
    state[measurement::statelayout::kNumChrom] = 1;
    ASSERT_TRUE(platform::writeWholeFile(station.programFolder() + "statedravik.dat", state.data(), state.size()));
}

// Every chromatogram of the set is as it was written or whole with its report.
void expectOldOrWhole(const StationRun& station, const CalcSetBuilder& builder, const testsupport::CalcSet& set,
                      const std::map<std::string, std::vector<std::uint8_t>>& before) {
    const auto now = station.chromFiles();
    for (std::size_t i = 0; i < set.sources.paths.size(); ++i) {
        const std::string& path = set.sources.paths[i];
        const std::string name = base::fileNameOf(path);
        ASSERT_EQ(now.count(name), 1u) << name;
        if (now.at(name) != before.at(name)) expectWholeWithReport(path, builder.chromSpec(static_cast<int>(i)));
    }
}

// The station's folder made a shared acquisition folder: the superuser's own (0755), while
// the chromatograms, the program's folder and the station block belong to the user who runs
// the program (ForeignFolder's writer).
void shareWithAnotherUser(const StationRun& station, const testsupport::CalcSet& set) {
    ASSERT_EQ(::chmod(station.chromFolder().c_str(), 0755), 0);
    ForeignFolder::giveTreeToWriter(station.programFolder());
    ForeignFolder::giveToWriter("/dev/shm/" + std::string(testsupport::kStationBlockName));
    for (const std::string& path : set.sources.paths)
        ForeignFolder::giveToWriter(path);
}

constexpr int kInstrument = 0;
constexpr const char* kRecoveryFolder = "Recovery_Dravik";

}  // namespace

// Station calls that come at once, 50 times over, in one folder with two measurements (of
// two chromatograms each): the same analysis twice (instruments 0 and 1, the station calling
// again in quick succession) and another analysis (instrument 2). Every call gets its
// positive verdict; the chromatograms of the runs are whole with their reports, the others
// untouched, and nothing is left beside them.
TEST(DataSafety, RunsAtOnceInOneFolderNeverDamageAFileNorLoseAVerdict) {
    StationRun station(e2e::binFolder());
    measureWithTwoChromatograms(station);

    const CalcSetBuilder builder(parallelsWithLargeBlocks());
    struct Written {
        std::string path;
        testsupport::ChromSpec spec;
        bool evaluated;  // one of the two chromatograms its run evaluates
    };
    std::vector<Written> files;
    for (const char set : {'a', 'b'}) {
        for (int i = 0; i < 3; ++i) {
            testsupport::ChromSpec spec = builder.chromSpec(i);
            spec.analysisDate = at(set == 'a' ? 10 : 14, 20 * i);  // the sets lie hours apart
            files.push_back({station.chromFolder() + set + std::to_string(i + 1) + ".chr", spec, i > 0});
        }
    }
    const std::string givenA = files[2].path, givenB = files[5].path;

    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const Written& f : files)
            testsupport::ChromBuilder(f.spec).write(f.path);
        for (std::size_t i = 0; i < 3; ++i)
            station.block().writeU8(platform::StationBlock::kDoneFlags + i, 0);

        const pid_t runs[] = {station.start(0, true, false, givenA), station.start(1, true, false, givenA),
                              station.start(2, true, false, givenB)};
        for (const pid_t pid : runs) {
            ASSERT_GT(pid, 0);
            EXPECT_EQ(station.waitFor(pid), 0);
        }

        for (int i = 0; i < 3; ++i)
            e2e::expectOutcome(station, i, 2, "");
        const auto now = station.chromFiles();
        EXPECT_EQ(now.size(), files.size()) << "nothing is left beside the chromatograms";
        for (const Written& f : files) {
            if (f.evaluated) {
                expectWholeWithReport(f.path, f.spec);
            } else {
                EXPECT_EQ(now.at(base::fileNameOf(f.path)), testsupport::ChromBuilder(f.spec).bytes());
            }
        }
        if (::testing::Test::HasFailure()) break;
    }
}

// A file-size limit below the chromatograms' size: the program is not killed by it; every
// write-back fails, is reported to the station as code 4, and leaves each file as it was.
TEST(DataSafety, AFullFileSystemLeavesEveryChromatogramAndGivesCodeFour) {
    StationRun station(e2e::binFolder());
    const testsupport::CalcSet set = CalcSetBuilder(parallelsWithLargeBlocks()).write(station.chromFolder());
    const std::string given = set.sources.paths[2];
    const auto before = station.chromFiles();
    std::size_t smallest = SIZE_MAX;
    for (const auto& [name, bytes] : before)
        smallest = std::min(smallest, bytes.size());

    ASSERT_EQ(station.runWithFileSizeLimit(smallest - 1, 0, given), 0) << "it ends normally";
    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.DoneFlag(0), 1);
    EXPECT_EQ(b.stateCode(0), 4);
    EXPECT_EQ(b.ResultText(0).rfind("Ошибка записи расчета в хроматограмму chrom0", 0), 0u) << b.ResultText(0);
    EXPECT_EQ(station.station().outputFileName(0, 0), given + "3");
    EXPECT_EQ(station.chromFiles(), before);
}

// The chromatograms are the program's user's to write, their folder is not (a station's
// shared acquisition folder): the verdict goes into the file in place, as code 2, and
// nothing is left beside the chromatograms or in the program's recovery folder.
TEST(DataSafety, InAFolderOfAnotherUserTheVerdictIsWrittenIntoTheFile) {
    if (!ForeignFolder::writerIsAnotherUser()) GTEST_SKIP() << "only the superuser can run the program as another user";
    StationRun station(e2e::binFolder());
    const CalcSetBuilder builder(parallelsWithLargeBlocks());
    const testsupport::CalcSet set = builder.write(station.chromFolder());
    shareWithAnotherUser(station, set);
    const std::string given = set.sources.paths[2];
    const auto before = station.chromFiles();
    struct stat was {};
    ASSERT_EQ(::stat(given.c_str(), &was), 0);

    ASSERT_EQ(station.runPrepared(ForeignFolder::becomeWriter, kInstrument, false, given), 0);

    e2e::expectOutcome(station, kInstrument, 2, "");
    expectWholeWithReport(given, builder.chromSpec(2));
    expectOldOrWhole(station, builder, set, before);
    struct stat now {};
    ASSERT_EQ(::stat(given.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "written in place: the folder takes no new file";
    EXPECT_EQ(now.st_uid, was.st_uid);
    EXPECT_EQ(station.chromFiles().size(), before.size());
    EXPECT_EQ(testsupport::folderNames(station.programFolder() + kRecoveryFolder), std::vector<std::string>{});
}

namespace {

struct KillCase {
    const char* name;
    bool sharedFolder;   // the folder is another user's: the verdict is written in place
    bool namelessFiles;  // the file system has nameless files (O_TMPFILE)
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

// The write-back of an automatic run as the case has it, over three parallels of 1.3 MB
// (copied in more than one piece, so a kill can come between the pieces) with two
// chromatograms a measurement.
class WriteBackCase : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::tracingAvailable(&why)) GTEST_SKIP() << why;
        if (c.sharedFolder && !ForeignFolder::writerIsAnotherUser())
            GTEST_SKIP() << "only the superuser can run the program as another user";
        measureWithTwoChromatograms(station);
        set = builder.write(station.chromFolder());
        if (c.sharedFolder) shareWithAnotherUser(station, set);
        given = set.sources.paths[2];
        original = station.chromFiles();
        names = testsupport::folderNames(station.chromFolder());
    }

    // Every chromatogram as it was first written.
    void writeOriginals() const {
        for (const auto& [name, bytes] : original) {
            ASSERT_TRUE(platform::writeWholeFile(station.chromFolder() + name, bytes.data(), bytes.size()));
            if (c.sharedFolder) ForeignFolder::giveToWriter(station.chromFolder() + name);
        }
    }

    // A kill right after the change `step` in either folder.
    testsupport::TraceRules killAfter(int step) const {
        return {
            .watched = {station.chromFolder(), recovery}, .killAfterChange = step, .namelessFiles = c.namelessFiles};
    }
    // The run for the given analysis, killed so.
    testsupport::TracedEnd killedAfter(int step) {
        station.block().writeU8(platform::StationBlock::kDoneFlags + kInstrument, 0);
        return station.runTraced(killAfter(step), asUser, kInstrument, false, given);
    }

    const KillCase& c = GetParam();
    StationRun station{e2e::binFolder()};
    const CalcSetBuilder builder{parallelsWithLargeBlocks(20000)};
    testsupport::CalcSet set;
    std::string given;
    const std::string recovery = station.programFolder() + kRecoveryFolder;
    std::map<std::string, std::vector<std::uint8_t>> original;
    std::vector<std::string> names;
    const std::function<void()> asUser =
        c.sharedFolder ? std::function<void()>(ForeignFolder::becomeWriter) : std::function<void()>([] {});
};

class KilledWriteBack : public WriteBackCase {};

}  // namespace

// The write-back of an automatic run killed right after each change it makes in the
// chromatogram folder or the recovery folder leaves every chromatogram as it was or whole
// with its verdict; in a shared folder, where the file is written in place, from the next
// start on (a copy of the old content left by the kill is put back). The station asking
// again for the analysis gets its verdict, and nothing is left hidden in either folder.
TEST_P(KilledWriteBack, EveryKillPointThenTheNextCallsTearNothingAndLeaveNothing) {
    const auto call = [&](int instrument, const std::string& path) {
        station.block().writeU8(platform::StationBlock::kDoneFlags + instrument, 0);
        if (c.namelessFiles) return station.runPrepared(asUser, instrument, false, path);
        return station.runTraced({.watched = {}, .namelessFiles = false}, asUser, instrument, false, path).exitCode;
    };

    const auto changedFiles = [&] {
        int changed = 0;
        for (const auto& [name, bytes] : station.chromFiles())
            changed += original.count(name) == 1 && bytes != original.at(name);
        return changed;
    };

    int kills = 0, hiddenLeft = 0, copiesLeft = 0, putBack = 0;
    for (int step = 1; step <= 500; ++step) {
        SCOPED_TRACE("killed after change " + std::to_string(step));
        ASSERT_NO_FATAL_FAILURE(writeOriginals());
        const testsupport::TracedEnd end = killedAfter(step);
        ASSERT_TRUE(end.started);
        if (!end.killed) {
            // The last point passed: the run ends whole.
            EXPECT_EQ(end.exitCode, 0);
            e2e::expectOutcome(station, kInstrument, 2, "");
            expectWholeWithReport(given, builder.chromSpec(2));
            break;
        }
        ++kills;
        const bool hidden = testsupport::folderNames(station.chromFolder()) != names;
        hiddenLeft += hidden;
        // Without nameless files the new file has its hidden name from its creation on.
        if (step == 1 && !c.sharedFolder) {
            EXPECT_EQ(hidden, !c.namelessFiles);
        }
        const bool copyLeft = !testsupport::folderNames(recovery).empty();
        copiesLeft += copyLeft;
        // With a copy left, every other time the station's next call is another instrument's,
        // for a file that is gone: it writes nothing, but its start puts back what the killed
        // write in place left unfinished. Otherwise the next call is the one below, which puts
        // back and writes again.
        const bool nextCallWritesNothing = copyLeft && step % 2 == 1;
        if (nextCallWritesNothing) {
            const std::string gone = station.chromFolder() + "0099.chr";
            const int changedByTheKilledRun = changedFiles();
            if (changedByTheKilledRun > 0 && putBack == 0) {
                // The first time there is something to put back, that start is killed too,
                // after each of its changes: the copy stays until the file is whole again.
                testsupport::TraceRules restoring = killAfter(step);
                for (restoring.killAfterChange = 1; restoring.killAfterChange <= 100; ++restoring.killAfterChange) {
                    SCOPED_TRACE("the start that puts back killed after its change " +
                                 std::to_string(restoring.killAfterChange));
                    station.block().writeU8(platform::StationBlock::kDoneFlags + kInstrument + 1, 0);
                    if (!station.runTraced(restoring, asUser, kInstrument + 1, false, gone).killed) break;
                    EXPECT_TRUE(!testsupport::folderNames(recovery).empty() || changedFiles() < changedByTheKilledRun)
                        << "the copy went before its file was whole again";
                }
                EXPECT_GT(restoring.killAfterChange, 2);
            }
            ASSERT_EQ(call(kInstrument + 1, gone), 0);
            EXPECT_EQ(station.station().stateCode(kInstrument + 1), 3);
            putBack += changedFiles() < changedByTheKilledRun;
        }
        if (nextCallWritesNothing || !copyLeft) {
            // Without a copy left (a replacement, or a write in place not begun or done) the
            // file is whole even before the next start.
            expectOldOrWhole(station, builder, set, original);
            EXPECT_EQ(testsupport::folderNames(recovery), std::vector<std::string>{});
        }

        // The station asks again for the analysis.
        ASSERT_EQ(call(kInstrument, given), 0);
        e2e::expectOutcome(station, kInstrument, 2, "");
        expectWholeWithReport(given, builder.chromSpec(2));
        expectOldOrWhole(station, builder, set, original);
        EXPECT_EQ(testsupport::folderNames(station.chromFolder()), names) << "a hidden file is left";
        EXPECT_EQ(testsupport::folderNames(recovery), std::vector<std::string>{});
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(kills, 5);
    if (c.sharedFolder) {
        EXPECT_EQ(hiddenLeft, 0) << "the folder takes no file";
        EXPECT_GT(copiesLeft, 0) << "no kill came while the old content was kept aside";
        EXPECT_GT(putBack, 0) << "no kill came while the file was written in place";
    } else {
        EXPECT_GT(hiddenLeft, 0) << "no kill came while the new file had a name of its own";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataSafety, KilledWriteBack,
    ::testing::Values(KillCase{.name = "OwnFolder", .sharedFolder = false, .namelessFiles = true},
                      KillCase{.name = "OwnFolderWithoutNamelessFiles", .sharedFolder = false, .namelessFiles = false},
                      KillCase{.name = "SharedFolder", .sharedFolder = true, .namelessFiles = true},
                      KillCase{
                          .name = "SharedFolderWithoutNamelessFiles", .sharedFolder = true, .namelessFiles = false}),
    [](const ::testing::TestParamInfo<KillCase>& row) { return std::string(row.param.name); });

namespace {

class CutWriteBackAfterARestart : public WriteBackCase {};

// The name `name` (a recovery record or a hidden temporary file) with the process number in
// it replaced by `pid`.
std::string withPid(const std::string& name, pid_t pid) {
    const bool hidden = name.starts_with(".ventrix-");
    const std::size_t from = hidden ? std::string(".ventrix-").size() : 0;
    return name.substr(0, from) + std::to_string(pid) + name.substr(name.find('-', from));
}

}  // namespace

// A write-back cut half-way by a power cut; after the restart the writer's process number is
// another running process's (here this test's). The next start still takes the writer for
// gone: in a shared folder the chromatogram's old content is put back before anything reads
// it, in the program's own folder the hidden new file goes with the next write there, and
// the station asking again for the analysis gets its verdict.
TEST_P(CutWriteBackAfterARestart, TheNextStartPutsBackAndRemovesThoughTheWritersNumberRuns) {
    // What the cut left: a copy of the old content beside a file half-written in place, or a
    // hidden new file with some content in it.
    const auto leftover = [&]() -> std::string {
        if (c.sharedFolder) {
            const std::vector<std::string> records = testsupport::folderNames(recovery);
            const bool written = station.chromFiles() != original;
            return records.size() == 1 && written ? recovery + "/" + records[0] : std::string();
        }
        for (const std::string& name : testsupport::folderNames(station.chromFolder())) {
            struct stat st {};
            if (name.starts_with(".ventrix-") && ::stat((station.chromFolder() + name).c_str(), &st) == 0 &&
                st.st_size > 0)
                return station.chromFolder() + name;
        }
        return {};
    };

    std::string left;
    for (int step = 1; step <= 200 && left.empty(); ++step) {
        SCOPED_TRACE("cut after change " + std::to_string(step));
        ASSERT_NO_FATAL_FAILURE(writeOriginals());
        const testsupport::TracedEnd end = killedAfter(step);
        ASSERT_TRUE(end.started);
        ASSERT_TRUE(end.killed) << "the write-back ended before it could be cut as wanted";
        left = leftover();
        if (left.empty()) {
            // Not this one: what it left goes by hand.
            for (const std::string& name : testsupport::folderNames(recovery))
                ::unlink((recovery + "/" + name).c_str());
            for (const std::string& name : testsupport::folderNames(station.chromFolder()))
                if (name.starts_with(".ventrix-")) ::unlink((station.chromFolder() + name).c_str());
        }
    }
    ASSERT_FALSE(left.empty());
    const std::string folder = base::folderOf(left);
    const std::string reused = folder + withPid(base::fileNameOf(left), ::getpid());
    ASSERT_EQ(::rename(left.c_str(), reused.c_str()), 0);

    if (c.sharedFolder) {
        // Another instrument's call, for a file that is gone: its start puts back.
        station.block().writeU8(platform::StationBlock::kDoneFlags + kInstrument + 1, 0);
        ASSERT_EQ(station.runPrepared(asUser, kInstrument + 1, false, station.chromFolder() + "0099.chr"), 0);
        EXPECT_EQ(station.station().stateCode(kInstrument + 1), 3);
        EXPECT_TRUE(station.chromFiles() == original) << "the old content is back";
        EXPECT_EQ(testsupport::folderNames(recovery), std::vector<std::string>{});
    }

    station.block().writeU8(platform::StationBlock::kDoneFlags + kInstrument, 0);
    ASSERT_EQ(station.runPrepared(asUser, kInstrument, false, given), 0);
    e2e::expectOutcome(station, kInstrument, 2, "");
    expectWholeWithReport(given, builder.chromSpec(2));
    expectOldOrWhole(station, builder, set, original);
    EXPECT_EQ(testsupport::folderNames(station.chromFolder()), names) << "a hidden file is left";
    EXPECT_EQ(testsupport::folderNames(recovery), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    DataSafety, CutWriteBackAfterARestart,
    ::testing::Values(KillCase{.name = "SharedFolder", .sharedFolder = true, .namelessFiles = true},
                      KillCase{.name = "OwnFolderWithoutNamelessFiles", .sharedFolder = false, .namelessFiles = false}),
    [](const ::testing::TestParamInfo<KillCase>& row) { return std::string(row.param.name); });
