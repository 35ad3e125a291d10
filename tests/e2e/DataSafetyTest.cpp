// The real program as an operator's machine fails it: the station calling twice at once on
// one folder, and a file system that takes no more bytes. No chromatogram is ever torn and
// every call gets its verdict.

#include <gtest/gtest.h>

#include <algorithm>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/StateGolden.h"
#include "tests/support/StationRun.h"

using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::StationRun;

namespace {

double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

// A helium measurement of three parallels 20 minutes apart; each file carries a large
// extra block, so a write of one run into another's file would show.
CalcSetSpec parallelsWithLargeBlocks() {
    CalcSetSpec spec = CalcSetSpec::helium(3);
    spec.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
        file.analysisDate = at(10, 20 * i);
        file.extraRecordCount = 4000;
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

}  // namespace

// Station calls that come at once, 50 times over, in one folder with two measurements (of
// two chromatograms each): the same analysis twice (instruments 0 and 1, the station calling
// again in quick succession) and another analysis (instrument 2). Every call gets its
// positive verdict; the chromatograms of the runs are whole with their reports, the others
// untouched, and nothing is left beside them.
TEST(DataSafety, RunsAtOnceInOneFolderNeverDamageAFileNorLoseAVerdict) {
    StationRun station(e2e::binFolder());
    std::vector<std::uint8_t> state = testsupport::defaultStateBytes();
    state[measurement::statelayout::kNumChrom] = 1;  // two chromatograms per measurement
    ASSERT_TRUE(platform::writeWholeFile(station.programFolder() + "statedravik.dat", state.data(), state.size()));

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
    EXPECT_EQ(b.StateCode(0), 4);
    EXPECT_EQ(b.ResultText(0).rfind("Ошибка записи расчета в хроматограмму chrom0", 0), 0u) << b.ResultText(0);
    EXPECT_EQ(station.station().OutputFileName(0, 0), given + "3");
    EXPECT_EQ(station.chromFiles(), before);
}
