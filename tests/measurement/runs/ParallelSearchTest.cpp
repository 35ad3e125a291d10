/*
 * Tests how partner chromatograms are found for a given chromatogram. The folder search takes the
 * latest candidates up to ninety minutes earlier, filtered by extension, header checks, evaluation
 * state, gates and the station's earliest time. Recorded partners are taken from the given header
 * and looked for only in its folder. Also covered are the time-difference helpers, the latest-two
 * selection and the required count. Each test writes chromatograms into a fresh TempDir, builds a
 * context with givenContext, and passes parallelSearchRunOf(ctx) to the function under test. It
 * then reads the result from ctx.ChromPaths[1..2] and ctx.CalcPaths[1..2], or from the boolean
 * that was returned.
 */
#include "measurement/core/runs/ParallelSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "base/TextUtil.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/program/CommandLine.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationBlockFixture.h"
#include "tests/support/TempDir.h"

using measurement::parallelSearchRunOf;
using measurement::ProgramContext;
using testsupport::ParallelChrom;
using testsupport::TempDir;

namespace {

// Values are day counts on one fixed day, so one minute is 1/1440 and 11:20 minus 9:50 is exactly
// 90 minutes.
double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

// A run's context for the given chromatogram, as the command line and ReadGivenChromatogram leave it.
ProgramContext givenContext(const std::string& givenPath, double givenDate) {
    ProgramContext ctx;
    ctx.AutoMode = true;
    // Slot 0 holds the given chromatogram; slots 1 and 2 start empty for the search to fill, and
    // their calc paths stay empty unless a partner is chosen.
    ctx.ChromPaths = {givenPath, "", ""};
    ctx.CalcPaths = {measurement::calcPathOf(givenPath), "", ""};
    ctx.GivenAnalysisDate = givenDate;
    return ctx;
}

// One folder scenario: the files beside given.chr, the count passed to FindParallels, the two run
// flags copied into the context, the expected partners, and the expected return value.
struct FolderCase {
    const char* what;
    std::vector<ParallelChrom> others;  // beside the given chromatogram "given.chr" at 11:20
    int required;
    bool afterAnalysis, additional;
    const char* parallel1;  // expected file names; "" for none
    const char* parallel2;
    bool enough;
};

}  // namespace

TEST(FindParallels, TakesTheLatestCandidatesOfTheFolderWithinNinetyMinutes) {
    // The window is inclusive: 90 minutes before is taken and 91 is not. The latest two qualifying
    // files win, with the later in slot 1. A required count of 1 succeeds with no partner, and the
    // extension match is case-sensitive.
    const FolderCase cases[] = {
        {.what = "three within the hour",
         .others = {{"a.chr", at(10, 0)}, {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "a.chr",
         .enough = true},
        {.what = "91 minutes is too early",
         .others = {{"a.chr", at(9, 49)}, {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "",
         .enough = false},
        {.what = "exactly 90 minutes is taken",
         .others = {{"a.chr", at(9, 50)}, {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "a.chr",
         .enough = true},
        {.what = "the same moment and later are not",
         .others = {{"a.chr", at(11, 20)}, {"b.chr", at(11, 30)}},
         .required = 1,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "",
         .parallel2 = "",
         .enough = true},
        {.what = "the latest two of four",
         .others = {{"a.chr", at(10, 0)}, {"b.chr", at(11, 0)}, {"c.chr", at(10, 30)}, {"d.chr", at(10, 50)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "d.chr",
         .enough = true},
        {.what = "evaluated before: skipped",
         .others = {ParallelChrom("a.chr", at(10, 0)).evaluated(false), {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "",
         .enough = false},
        {.what = "negative, without /A: skipped",
         .others = {ParallelChrom("a.chr", at(10, 0)).evaluated(true), {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = true,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "",
         .enough = false},
        {.what = "negative, with /A: taken",
         .others = {ParallelChrom("a.chr", at(10, 0)).evaluated(true), {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = true,
         .additional = true,
         .parallel1 = "b.chr",
         .parallel2 = "a.chr",
         .enough = true},
        {.what = "positive, with /A: skipped",
         .others = {ParallelChrom("a.chr", at(10, 0)).evaluated(false), {"b.chr", at(10, 40)}},
         .required = 3,
         .afterAnalysis = true,
         .additional = true,
         .parallel1 = "b.chr",
         .parallel2 = "",
         .enough = false},
        {.what = "capitals are not the station's",
         .others = {{"a.CHR", at(10, 0)}, {"b.Chr3", at(10, 40)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "",
         .parallel2 = "",
         .enough = false},
        {.what = ".chr3 and .chrx are examined",
         .others = {{"b.chr3", at(10, 40)}, {"c.chrx", at(10, 0)}},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr3",
         .parallel2 = "c.chrx",
         .enough = true},
        {.what = "gates: A set, B clear, C set",
         .others = {ParallelChrom("a.chr", at(10, 0)).gates(1, 1, 0), ParallelChrom("b.chr", at(10, 40)).gates(0, 0, 0),
                    ParallelChrom("c.chr", at(10, 50)).gates(0, 1, 1)},
         .required = 3,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "",
         .parallel2 = "",
         .enough = false},
        {.what = "one chromatogram needs no parallel",
         .others = {},
         .required = 1,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "",
         .parallel2 = "",
         .enough = true},
        {.what = "two need one",
         .others = {{"a.chr", at(10, 0)}, {"b.chr", at(10, 40)}},
         .required = 2,
         .afterAnalysis = false,
         .additional = false,
         .parallel1 = "b.chr",
         .parallel2 = "a.chr",
         .enough = true},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A fresh TempDir per case keeps files of earlier cases out of the folder search.
        const std::string given = testsupport::writeParallelChrom(dir.path(), {"given.chr", at(11, 20)});
        for (const ParallelChrom& other : c.others)
            testsupport::writeParallelChrom(dir.path(), other);
        ProgramContext ctx = givenContext(given, at(11, 20));
        ctx.AfterAnalysis = c.afterAnalysis;
        ctx.AdditionalAnalysis = c.additional;

        EXPECT_EQ(measurement::FindParallels(parallelSearchRunOf(ctx), c.required), c.enough);
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[1]), c.parallel1);
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[2]), c.parallel2);
        if (!ctx.ChromPaths[1].empty()) {
            // The chosen path keeps the given chromatogram's folder, not just a file name.
            EXPECT_EQ(ctx.ChromPaths[1], dir.file(c.parallel1)) << "with its folder";
        }
        // Calc paths follow the chromatogram slots, including empty ones.
        EXPECT_EQ(ctx.CalcPaths[1], measurement::calcPathOf(ctx.ChromPaths[1]));
        EXPECT_EQ(ctx.CalcPaths[2], measurement::calcPathOf(ctx.ChromPaths[2]));
    }
}

TEST(FindParallels, TheDatesOfTheParallelsAreKept) {
    TempDir dir;
    const std::string given = testsupport::writeParallelChrom(dir.path(), {"given.chr3", at(11, 20)});
    testsupport::writeParallelChrom(dir.path(), {"a.chr3", at(10, 0)});
    testsupport::writeParallelChrom(dir.path(), {"b.chr3", at(10, 40)});
    ProgramContext ctx = givenContext(given, at(11, 20));
    ASSERT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 3));
    EXPECT_EQ(ctx.PartnerDate1, at(10, 40));
    EXPECT_EQ(ctx.PartnerDate2, at(10, 0));
    // A partner found as b.chr3 gets the calc path b.chr, and the analysis dates read from the
    // headers go to PartnerDate1 and PartnerDate2 in slot order.
    EXPECT_EQ(ctx.CalcPaths[1], dir.file("b.chr"));
    EXPECT_EQ(ctx.CalcPaths[2], dir.file("a.chr"));
}

TEST(FindParallels, FilesThatAreNoChromatogramsArePassedOver) {
    TempDir dir;
    const std::string given = testsupport::writeParallelChrom(dir.path(), {"given.chr", at(11, 20)});
    // Too short, a foreign signature, an older version, a folder with the extension.
    std::vector<std::uint8_t> shortFile(999, 1);
    ASSERT_TRUE(platform::writeWholeFile(dir.file("short.chr"), shortFile.data(), shortFile.size()));
    testsupport::ChromSpec foreign = testsupport::parallelChromSpec({"", at(11, 0)});
    foreign.signature = "Other V14";
    testsupport::ChromBuilder(foreign).write(dir.file("foreign.chr"));
    testsupport::ChromSpec older = testsupport::parallelChromSpec({"", at(11, 0)});
    older.version = 13;
    testsupport::ChromBuilder(older).write(dir.file("older.chr"));
    std::filesystem::create_directory(dir.file("folder.chr"));
    ProgramContext ctx = givenContext(given, at(11, 20));
    EXPECT_FALSE(measurement::FindParallels(parallelSearchRunOf(ctx), 2));
    EXPECT_EQ(ctx.ChromPaths[1], "");
}

namespace {

// The descriptors of this process open on files of `folder`, by the file names they lead to.
std::multiset<std::string> openFilesIn(const std::string& folder) {
    std::multiset<std::string> names;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code failed;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), failed);
        // A folder given with a trailing separator has itself as parent_path, which then equals
        // the target's parent; the iterator's own descriptor and unreadable links are skipped.
        if (!failed && target.parent_path() == std::filesystem::path(folder).parent_path())
            names.insert(target.filename().string());
    }
    return names;
}

}  // namespace

// The chosen partners stay open as the header read opened them, for their load; every other
// candidate is closed by the search, and without a place for them no file stays open.
TEST(FindParallels, OnlyTheChosenCandidatesStayOpen) {
    TempDir dir;
    const std::string given = testsupport::writeParallelChrom(dir.path(), {"given.chr", at(11, 20)});
    // d is skipped as evaluated, so b (10:40) and c (10:20) are chosen over a (10:00).
    for (const ParallelChrom& other :
         {ParallelChrom{"a.chr", at(10, 0)}, ParallelChrom{"b.chr", at(10, 40)}, ParallelChrom{"c.chr", at(10, 20)},
          ParallelChrom{"d.chr", at(10, 50)}.evaluated(false)})
        testsupport::writeParallelChrom(dir.path(), other);
    {
        ProgramContext ctx = givenContext(given, at(11, 20));
        measurement::PartnerFiles files;
        ASSERT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 3, nullptr, &files));
        EXPECT_EQ(ctx.ChromPaths[1], dir.file("b.chr"));
        EXPECT_EQ(ctx.ChromPaths[2], dir.file("c.chr"));
        // Slot 0 stays closed because the search does not open the given chromatogram; only the
        // two chosen partners are held.
        EXPECT_FALSE(files[0].isOpen());
        EXPECT_TRUE(files[1].isFileAt(ctx.ChromPaths[1]));
        EXPECT_TRUE(files[2].isFileAt(ctx.ChromPaths[2]));
        EXPECT_EQ(openFilesIn(dir.path()), (std::multiset<std::string>{"b.chr", "c.chr"}));

        measurement::ChromImage partner;
        // The held descriptor is moved into the load, which must read the same header the search
        // accepted.
        ASSERT_TRUE(partner.load(ctx.ChromPaths[1], std::move(files[1]))) << partner.errorString();
        EXPECT_EQ(partner.header().analysisDate(), at(10, 40));
    }
    // The inner block has closed its files, so this run without PartnerFiles must leave nothing
    // open itself.
    ProgramContext ctx = givenContext(given, at(11, 20));
    ASSERT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 3));
    EXPECT_TRUE(openFilesIn(dir.path()).empty());
}

TEST(FindParallels, TheFolderIsThePathUpToItsLastSeparator) {
    // A folder whose name holds ".chr" must not be cut there.
    TempDir dir;
    // The path ends with a separator, and the folder name contains ".chr", which a cut at the
    // first ".chr" would break.
    const std::string folder = dir.file("run.chroms/");
    std::filesystem::create_directory(folder);
    const std::string given = testsupport::writeParallelChrom(folder, {"given.chr", at(11, 20)});
    testsupport::writeParallelChrom(folder, {"a.chr", at(11, 0)});
    ProgramContext ctx = givenContext(given, at(11, 20));
    EXPECT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 2));
    EXPECT_EQ(ctx.ChromPaths[1], folder + "a.chr");
}

namespace {

// Per case: the run flag, the station's per-instrument flag byte, its earliest time, and which
// file the case expects as the later of the two.
struct EarliestCase {
    const char* what;
    bool afterAnalysis;
    std::uint8_t set;
    double earliest;
    const char* parallel1;
};

}  // namespace

TEST(FindParallels, TheStationsEarliestTimeNarrowsTheWindowAfterAnAnalysis) {
    const double given = at(11, 20);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const EarliestCase cases[] = {
        {.what = "30 minutes before", .afterAnalysis = true, .set = 1, .earliest = at(10, 50), .parallel1 = "b.chr"},
        {.what = "without /R", .afterAnalysis = false, .set = 1, .earliest = at(10, 50), .parallel1 = "a.chr"},
        {.what = "flag not set", .afterAnalysis = true, .set = 0, .earliest = at(10, 50), .parallel1 = "a.chr"},
        {.what = "3 days away", .afterAnalysis = true, .set = 1, .earliest = given - 3.0, .parallel1 = "a.chr"},
        {.what = "more than 3 days away",
         .afterAnalysis = true,
         .set = 1,
         .earliest = given - 30.0,
         .parallel1 = "a.chr"},
        {.what = "not a number", .afterAnalysis = true, .set = 1, .earliest = nan, .parallel1 = "a.chr"},
        {.what = "infinite", .afterAnalysis = true, .set = 1, .earliest = inf, .parallel1 = "a.chr"},
        {.what = "far outside any date", .afterAnalysis = true, .set = 1, .earliest = 1e300, .parallel1 = "a.chr"},
        {.what = "below any date", .afterAnalysis = true, .set = 1, .earliest = -1e300, .parallel1 = "a.chr"},
    };
    for (const EarliestCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testsupport::StationBlockFixture station(platform::StationBlock::kMinimumSize);
        const int instrument = 5;
        // The flag is one byte per instrument and the time one 8-byte double per instrument, here
        // both at instrument 5.
        station.bytes().writeU8(platform::StationBlock::kEarliestTimeSet + instrument, c.set);
        station.bytes().writeF64(platform::StationBlock::kEarliestTime + 8 * instrument, c.earliest);
        const std::string path = testsupport::writeParallelChrom(dir.path(), {"given.chr", given});
        testsupport::writeParallelChrom(dir.path(), {"a.chr", at(10, 40)});  // 40 minutes before
        testsupport::writeParallelChrom(dir.path(), {"b.chr", at(10, 55)});  // 25 minutes before
        ProgramContext ctx = givenContext(path, given);
        ctx.InstrumentIndex = instrument;
        ctx.AfterAnalysis = c.afterAnalysis;
        ASSERT_TRUE(ctx.Station.open(station.name()));

        measurement::FindParallels(parallelSearchRunOf(ctx), 3);
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[1]), "b.chr");
        // b (25 minutes before) is always first. a (40 minutes before) is dropped only when the
        // earliest time 10:50 applies, that is after an analysis with the flag set. NaN, infinite
        // and out-of-range times leave the window unchanged.
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[2]), std::string(c.parallel1) == "b.chr" ? "" : "a.chr");
    }
}

TEST(FindParallels, AnUnusableAnalysisDateIsNoParallel) {
    TempDir dir;
    const std::string given = testsupport::writeParallelChrom(dir.path(), {"given.chr", at(11, 20)});
    // A NaN or -1e300 analysis date disqualifies a candidate, and a NaN given date disqualifies
    // every candidate.
    testsupport::writeParallelChrom(dir.path(), {"a.chr", std::numeric_limits<double>::quiet_NaN()});
    testsupport::writeParallelChrom(dir.path(), {"b.chr", -1e300});
    ProgramContext ctx = givenContext(given, at(11, 20));
    EXPECT_FALSE(measurement::FindParallels(parallelSearchRunOf(ctx), 2));
    ProgramContext nanGiven = givenContext(given, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(measurement::FindParallels(parallelSearchRunOf(nanGiven), 2));
}

TEST(WholeMinutesBetween, CountsMinutesOfTheClockNotOfTheirDayFractions) {
    for (int minutes : {0, 1, 30, 89, 90, 91, 1439, 4320}) {
        const double later = at(11, 20);
        // Subtracting whole minutes as fractions of a day must still count exactly, in either
        // argument order.
        const double earlier = later - minutes / 1440.0;
        EXPECT_EQ(measurement::wholeMinutesBetween(later, earlier), minutes);
        EXPECT_EQ(measurement::wholeMinutesBetween(earlier, later), minutes) << "the absolute difference";
    }
    EXPECT_EQ(measurement::wholeMinutesBetween(at(11, 20), at(9, 49)), 91);
    EXPECT_EQ(measurement::wholeMinutesBetween(at(11, 20), at(11, 20) - 59.9 / 86400), 0) << "truncated";
    EXPECT_EQ(measurement::wholeDaysBetween(at(11, 20), at(11, 20) - 3), 3);
    // Two days and 23 hours 59 minutes truncate to 2 whole days.
    EXPECT_EQ(measurement::wholeDaysBetween(at(11, 20), at(11, 21) - 3), 2);
    // A difference too large to count, or a NaN one, gives a result that tests false instead of a
    // count.
    EXPECT_FALSE(measurement::wholeMinutesBetween(1e300, 0));
    EXPECT_FALSE(measurement::wholeMinutesBetween(std::numeric_limits<double>::quiet_NaN(), 0));
}

TEST(SelectLatestCandidates, TheFirstFoundKeepsItsPlaceAmongEqualDates) {
    struct Case {
        const char* what;
        measurement::CandidateStream candidates;
        const char* parallel1;
        const char* parallel2;
    } cases[] = {
        {"none", {}, "", ""},
        {"one", {{"a", 1.0, 0}}, "a", ""},
        {"rising", {{"a", 1.0, 0}, {"b", 2.0, 0}, {"c", 3.0, 0}}, "c", "b"},
        {"falling", {{"a", 3.0, 0}, {"b", 2.0, 0}, {"c", 1.0, 0}}, "a", "b"},
        {"equal dates", {{"a", 2.0, 0}, {"b", 2.0, 0}, {"c", 2.0, 0}}, "a", "b"},
        {"second latest found last", {{"a", 3.0, 0}, {"b", 1.0, 0}, {"c", 2.0, 0}}, "a", "c"},
        {"a tag bounds the selection", {{"a", 3.0, 0}, {"b", 2.0, 1}, {"c", 1.0, 0}, {"d", 4.0, 0}}, "d", "a"},
        {"nothing after the tag", {{"a", 3.0, 1}, {"b", 2.0, 0}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramContext ctx;
        // An empty context is enough here because only slots 1 and 2 are read back.
        measurement::SelectLatestCandidates(parallelSearchRunOf(ctx), c.candidates);
        EXPECT_EQ(ctx.ChromPaths[1], c.parallel1);
        EXPECT_EQ(ctx.ChromPaths[2], c.parallel2);
    }
}

TEST(TakeRecordedPartners, RecordedPartnersAreTakenWithoutSearchingTheFolder) {
    TempDir dir;
    // Y.chr3 was evaluated with X.chr and Z.chr; they now lie here as ".chr3" files.
    const std::string given = testsupport::writeParallelChrom(
        dir.path(), ParallelChrom("Y.chr3", at(11, 20)).evaluated(true).partners(dir.file("X.chr"), dir.file("Z.chr")));
    testsupport::writeParallelChrom(dir.path(), ParallelChrom("X.chr3", at(10, 0)).evaluated(true));
    testsupport::writeParallelChrom(dir.path(), ParallelChrom("Z.chr3", at(9, 0)).evaluated(true));
    // later.chr would win a folder search, so finding X and Z proves the recorded names were used.
    testsupport::writeParallelChrom(dir.path(), {"later.chr", at(11, 10)});  // a better candidate
    ProgramContext ctx = givenContext(given, at(11, 20));
    EXPECT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 3));
    EXPECT_EQ(ctx.ChromPaths[1], dir.file("X.chr3"));
    EXPECT_EQ(ctx.ChromPaths[2], dir.file("Z.chr3"));
    // The chromatogram slots point at the .chr3 files present, while the calc paths keep the
    // recorded .chr names.
    EXPECT_EQ(ctx.CalcPaths[1], dir.file("X.chr"));
    EXPECT_EQ(ctx.CalcPaths[2], dir.file("Z.chr"));
}

TEST(TakeRecordedPartners, CasesOfTheRecordedNames) {
    struct Case {
        const char* what;
        std::string paired1, paired2;
        std::vector<const char*> present;  // files beside the given Y.chr
        bool taken;
        const char* partner1;
        const char* partner2;
    } cases[] = {
        {"recorded elsewhere: looked for beside the given",
         "C:\\Chroms\\Chrom1\\X.chr",
         "/old/place/Z.chr",
         {"X.chr", "Z.chr"},
         true,
         "X.chr",
         "Z.chr"},
        {"the first is missing", "X.chr", "Z.chr", {"Z.chr"}, false, "", ""},
        {"a missing second is left out", "X.chr", "Z.chr", {"X.chr"}, true, "X.chr", ""},
        {"no usable name", "", "notes.txt", {"X.chr"}, true, "", ""},
        {"only from the file name's first .chr on", "/old/a.chroms/X.chr.bak", "", {"X.chr"}, true, "X.chr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string given = testsupport::writeParallelChrom(
            dir.path(), ParallelChrom("Y.chr", at(11, 20)).evaluated(false).partners(c.paired1, c.paired2));
        for (const char* name : c.present)
            testsupport::writeParallelChrom(dir.path(), ParallelChrom(name, at(10, 0)).evaluated(false));
        ProgramContext ctx = givenContext(given, at(11, 20));
        EXPECT_EQ(measurement::TakeRecordedPartners(parallelSearchRunOf(ctx)), c.taken);
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[1]), c.partner1);
        EXPECT_EQ(base::fileNameOf(ctx.ChromPaths[2]), c.partner2);
        if (*c.partner1) {
            EXPECT_EQ(ctx.ChromPaths[1], dir.file(c.partner1));
        }
    }
}

// A header can name any path; the run reads and writes only in the given chromatogram's
// folder, so a partner named in another folder (below it, above it) is looked for beside
// the given one by its file name, even when the first partner was recorded in the folder.
TEST(TakeRecordedPartners, PartnersAreOnlyLookedForInTheGivenFolder) {
    TempDir dir, other;
    std::filesystem::create_directory(dir.file("sub"));
    // W and Z exist only outside the given folder (below it and elsewhere), while X lies in it, so
    // only X can ever be taken.
    for (const std::string& folder : {dir.file("sub/"), other.path()}) {
        testsupport::writeParallelChrom(folder, ParallelChrom("W.chr", at(10, 0)).evaluated(false));
        testsupport::writeParallelChrom(folder, ParallelChrom("Z.chr", at(10, 0)).evaluated(false));
    }
    testsupport::writeParallelChrom(dir.path(), ParallelChrom("X.chr", at(10, 0)).evaluated(false));

    struct Case {
        const char* what;
        std::string paired1, paired2;
        bool taken;
        std::string partner1, partner2;
    } cases[] = {
        {"the second below the folder", dir.file("X.chr"), dir.file("sub/Z.chr"), true, dir.file("X.chr"), ""},
        {"the second elsewhere", dir.file("X.chr"), other.file("Z.chr"), true, dir.file("X.chr"), ""},
        {"the first above the folder", dir.file("sub/../../X.chr"), "", true, dir.file("X.chr"), ""},
        {"the first only elsewhere", other.file("W.chr"), "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string given = testsupport::writeParallelChrom(
            dir.path(), ParallelChrom("Y.chr", at(11, 20)).evaluated(false).partners(c.paired1, c.paired2));
        ProgramContext ctx = givenContext(given, at(11, 20));
        EXPECT_EQ(measurement::TakeRecordedPartners(parallelSearchRunOf(ctx)), c.taken);
        EXPECT_EQ(ctx.ChromPaths[1], c.partner1);
        EXPECT_EQ(ctx.ChromPaths[2], c.partner2);
    }
}

TEST(TakeRecordedPartners, AChromatogramNeverEvaluatedHasNone) {
    TempDir dir;
    const std::string given =
        testsupport::writeParallelChrom(dir.path(), ParallelChrom("Y.chr", at(11, 20)).partners(dir.file("X.chr"), ""));
    testsupport::writeParallelChrom(dir.path(), {"X.chr", at(10, 0)});
    ProgramContext ctx = givenContext(given, at(11, 20));
    EXPECT_FALSE(measurement::TakeRecordedPartners(parallelSearchRunOf(ctx)));
    EXPECT_TRUE(measurement::FindParallels(parallelSearchRunOf(ctx), 2)) << "found by the folder search instead";
}

TEST(RequiredChromCount, FollowsTheSetting) {
    // Settings 0, 1 and 2 give 3, 2 and 1 chromatograms, and any other value gives 3.
    EXPECT_EQ(measurement::requiredChromCount(0), 3);
    EXPECT_EQ(measurement::requiredChromCount(1), 2);
    EXPECT_EQ(measurement::requiredChromCount(2), 1);
    EXPECT_EQ(measurement::requiredChromCount(3), 3);
    EXPECT_EQ(measurement::requiredChromCount(255), 3);
}

// The automatic run hands the given chromatogram loaded: its header decides as the header
// read from the file would, the checks included (a header that fails them searches the folder).
TEST(TakeRecordedPartners, TheLoadedGivenChromatogramDecidesAsItsFileWould) {
    struct Case {
        const char* what;
        std::string signature;
        std::uint8_t version;
        std::uint8_t gateB, gateC;
        const char* partner1;  // "X.chr": the recorded one; "later.chr": the folder's
    } cases[] = {
        {.what = "a sound header",
         .signature = "Ventrix V14",
         .version = 14,
         .gateB = 1,
         .gateC = 0,
         .partner1 = "X.chr"},
        {.what = "gate B clear",
         .signature = "Ventrix V14",
         .version = 14,
         .gateB = 0,
         .gateC = 0,
         .partner1 = "later.chr"},
        {.what = "gate C set",
         .signature = "Ventrix V14",
         .version = 14,
         .gateB = 1,
         .gateC = 1,
         .partner1 = "later.chr"},
        {.what = "a foreign signature",
         .signature = "Other V14",
         .version = 14,
         .gateB = 1,
         .gateC = 0,
         .partner1 = "later.chr"},
        {.what = "an older version",
         .signature = "Ventrix V13",
         .version = 13,
         .gateB = 1,
         .gateC = 0,
         .partner1 = "later.chr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testsupport::ChromSpec spec = testsupport::parallelChromSpec(
            ParallelChrom("Y.chr", at(11, 20)).evaluated(false).partners(dir.file("X.chr"), ""));
        spec.signature = c.signature;
        spec.version = c.version;
        spec.listGateB = c.gateB;
        spec.listGateC = c.gateC;
        const std::string given = dir.file("Y.chr");
        testsupport::ChromBuilder(spec).write(given);
        testsupport::writeParallelChrom(dir.path(), ParallelChrom("X.chr", at(9, 0)).evaluated(false));
        testsupport::writeParallelChrom(dir.path(), {"later.chr", at(11, 10)});

        // read lets the search read the header from the file, while held gets the loaded image;
        // both contexts must end with the same chromatogram and calc paths.
        ProgramContext read = givenContext(given, at(11, 20));
        measurement::FindParallels(parallelSearchRunOf(read), 2);
        measurement::ChromImage image;
        ASSERT_TRUE(image.load(given)) << image.errorString();
        ProgramContext held = givenContext(given, at(11, 20));
        measurement::FindParallels(parallelSearchRunOf(held), 2, &image);
        // Only a header passing the signature, version and gate checks yields the recorded X.chr;
        // otherwise the folder search picks later.chr.
        EXPECT_EQ(base::fileNameOf(held.ChromPaths[1]), c.partner1);
        EXPECT_EQ(held.ChromPaths, read.ChromPaths);
        EXPECT_EQ(held.CalcPaths, read.CalcPaths);
    }
}
