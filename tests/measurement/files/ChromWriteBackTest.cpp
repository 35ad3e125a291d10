// The report write-back: the whole file after it is compared, byte by byte, with the
// file the builder makes for the new content (plus the stale tail a shorter block leaves).

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/TempDir.h"

using measurement::ChromError;
using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;

namespace {

// Views the string's bytes without copying, so the string must outlive each use of the view.
base::ConstByteView bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One write-back case: the spec of the file before, and the length of the new report written into
// it.
struct ReportCase {
    const char* name;
    ChromSpec spec;
    std::size_t newRtfSize;
};

// Fills the stored report with 'o'. A size of 0 builds a file with no report block.
ChromSpec withOldReport(std::size_t size) {
    ChromSpec s = ChromSpec::example();
    s.rtf.assign(size, 'o');
    return s;
}

// Stores both record sizes as 0. The expected file later uses 128 and 66 for them, the sizes the
// load reads 0 as.
ChromSpec withDefaultsStoredAsZero() {
    ChromSpec s = ChromSpec::example();
    s.peakExtraSize = 0;
    s.extraRecordSize = 0;
    return s;
}

// A file with no peaks whose header still flags the extra peak data as present.
ChromSpec withoutPeaksButExtraFlag() {
    ChromSpec s = ChromSpec::example();
    s.peaks.clear();
    s.peakExtraPresent = true;
    return s;
}

// Record sizes other than the example's, so the expected file lays its records out at these
// strides.
ChromSpec withStrides() {
    ChromSpec s = ChromSpec::example();
    s.compRecordSize = 250;
    s.peakRecordSize = 80;
    return s;
}

// Sets the header size. The test then holds results only when this size is at least 11086.
ChromSpec withHeader(std::int32_t size) {
    ChromSpec s = ChromSpec::example();
    s.headerSize = size;
    return s;
}

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ChromReportWriteBack : public ::testing::TestWithParam<ReportCase> {};

// Builds a file, writes a new report (and result flags when the header holds them), then compares
// every byte with a file built from the expected spec. Past that file's end the old bytes are
// kept.
TEST_P(ChromReportWriteBack, ChangesOnlyHeaderReportAndTheBlocksAfterIt) {
    const ReportCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr3");
    ChromBuilder(c.spec).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);

    // The report is all 'n' with braces at both ends. Size 0 gives an empty report, and size 1
    // leaves only '}'.
    std::string report(c.newRtfSize, 'n');
    if (!report.empty()) report.front() = '{', report.back() = '}';
    // An older header without the result fields takes the report alone.
    const bool holdsResults = c.spec.headerSize >= 11086;
    ChromImage image;
    ASSERT_TRUE(image.load(path)) << image.errorString();
    if (holdsResults) {
        image.header().setResultStored(true);
        image.header().setResultNegative(true);
        ASSERT_TRUE(image.header().setPairedFileName("/data/Chroms/Chrom1/0003.chr3"));
    }
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf(report)));
    EXPECT_EQ(image.header().rtfSize(), static_cast<std::int32_t>(report.size()));
    ASSERT_TRUE(image.saveResult()) << image.errorString();
    // Released before the same image loads the file again at the end of the test.
    image.release();

    ChromSpec expectedSpec = c.spec;
    expectedSpec.rtf = report;
    if (holdsResults) {
        expectedSpec.resultStored = true;
        expectedSpec.resultNegative = true;
        expectedSpec.pairedFileName = "/data/Chroms/Chrom1/0003.chr3";
    }
    // Sizes stored as 0 go back as the sizes they were read as.
    if (expectedSpec.peakExtraSize == 0) expectedSpec.peakExtraSize = 128;
    if (expectedSpec.extraRecordSize == 0) expectedSpec.extraRecordSize = 66;
    // overwritten keeps the old bytes past the new end. In ShorterLeavesStaleTail, 5000 → 2000
    // leaves 3000 stale bytes, and the file size is unchanged.
    const std::vector<std::uint8_t> expected = chromtest::overwritten(before, ChromBuilder(expectedSpec).bytes());
    const std::vector<std::uint8_t> after = chromtest::readFile(path);
    // Equal sizes show the write-back neither truncated the file nor grew it past the expected
    // length.
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_EQ(chromtest::firstDifference(after, expected), -1);

    // And it reads back as written.
    ASSERT_TRUE(image.load(path)) << image.errorString();
    EXPECT_EQ(image.header().resultStored(), holdsResults);
    EXPECT_EQ(image.header().rtfSize(), static_cast<std::int32_t>(report.size()));
    // The first peak's area reads back as 101.5 when the spec has peaks, and as no value when it
    // has none.
    EXPECT_EQ(image.peakArea(0), c.spec.peaks.empty() ? std::nullopt : std::optional<double>(101.5));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChromReportWriteBack,
                         ::testing::Values(ReportCase{"Longer", ChromSpec::example(), 900},
                                           ReportCase{"SameSize", withOldReport(900), 900},
                                           // 3000 stale bytes remain at the end of the file.
                                           ReportCase{"ShorterLeavesStaleTail", withOldReport(5000), 2000},
                                           ReportCase{"EmptyBlockRemovesTheOldOne", withOldReport(5000), 0},
                                           ReportCase{"IntoFileWithoutReport", withOldReport(0), 1500},
                                           ReportCase{"DefaultsWrittenBack", withDefaultsStoredAsZero(), 700},
                                           ReportCase{"NoPeaksExtraFlagged", withoutPeaksButExtraFlag(), 700},
                                           ReportCase{"OtherStrides", withStrides(), 700},
                                           ReportCase{"Header20000", withHeader(20000), 700},
                                           ReportCase{"Version13", ChromSpec::olderExample(), 700}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ChromWriteBack, ShorterReportMovesTheBlocksForwardAndLeavesTheOldTail) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    // The builder is kept so its layout and the original bytes can be compared after the save.
    const ChromBuilder builder(withOldReport(5000));
    builder.write(path);
    const std::size_t oldSize = builder.bytes().size();

    ChromImage image;
    ASSERT_TRUE(image.load(path));
    // Copied before the save. Afterwards the same bytes must sit just before the new end.
    const std::vector<std::uint8_t> extra = image.extraBlock();
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf(std::string(2000, 'r'))));
    ASSERT_TRUE(image.saveResult());
    image.release();

    const std::vector<std::uint8_t> after = chromtest::readFile(path);
    EXPECT_EQ(after.size(), oldSize);
    // The report shrank by 5000 − 2000 = 3000 bytes, so the blocks after it moved forward by 3000.
    // Everything from newEnd onward must still be the old bytes.
    const std::size_t newEnd = builder.layout().end - 3000;
    EXPECT_TRUE(
        std::equal(extra.begin(), extra.end(), after.begin() + static_cast<std::ptrdiff_t>(newEnd - extra.size())));
    const std::vector<std::uint8_t> before = builder.bytes();
    EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(newEnd), after.end(),
                           before.begin() + static_cast<std::ptrdiff_t>(newEnd)));
}

// A write-back without a new report writes the header (its flags) and nothing else:
// the stored report was never read, so it is never written.
TEST(ChromWriteBack, FlagsWithoutNewReportWriteTheHeaderOnly) {
    // Both a file with no stored report and one with a 4000-byte report must come out with only
    // the header changed.
    for (const std::size_t storedReport : {std::size_t{0}, std::size_t{4000}}) {
        SCOPED_TRACE(storedReport);
        testsupport::TempDir dir;
        const std::string path = dir.file("a.chr");
        ChromSpec spec = withOldReport(storedReport);
        ChromBuilder(spec).write(path);

        ChromImage image;
        ASSERT_TRUE(image.load(path));
        image.header().setResultStored(true);
        ASSERT_TRUE(image.saveResult()) << image.errorString();
        image.release();

        spec.resultStored = true;
        // The expected file differs only in resultStored. A result of -1 means the files are
        // identical, size included.
        EXPECT_EQ(chromtest::firstDifference(chromtest::readFile(path), ChromBuilder(spec).bytes()), -1);
    }
}

// The older header has no room for the result flag. The refusal must come before any byte is
// written, even though a new report was already replaced in memory.
TEST(ChromWriteBack, ResultFlagsAnOlderHeaderCannotHoldAreRefusedBeforeWriting) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromBuilder(ChromSpec::olderExample()).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);

    ChromImage image;
    ASSERT_TRUE(image.load(path));
    image.header().setResultStored(true);
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf("{}")));
    EXPECT_FALSE(image.saveResult());
    EXPECT_EQ(image.error(), ChromError::NotInHeader);
    image.release();
    EXPECT_EQ(chromtest::readFile(path), before);
}

TEST(ChromWriteBack, HeaderThatNoLongerDescribesTheBlocksIsNotWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromBuilder(ChromSpec::example()).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);

    ChromImage image;
    ASSERT_TRUE(image.load(path));
    // Changes PeakLast in memory to 40, so the header no longer matches the blocks that were read.
    image.header().view().writeI32(measurement::ChromHeader::kPeakLast, 40);
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf("{}")));
    EXPECT_FALSE(image.saveResult());
    EXPECT_EQ(image.error(), ChromError::LayoutChanged);
    image.release();
    // The failed save wrote nothing: the file is byte-for-byte what it was before.
    EXPECT_EQ(chromtest::readFile(path), before);
}

// A file system that takes no more bytes (a file-size limit, as a full disk): the write-back
// fails, says so, and the chromatogram keeps every byte it had.
TEST(ChromWriteBack, AFailedWriteLeavesTheFileAsItWas) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromBuilder(withOldReport(3000)).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);

    // The size limit equals the current file size, and the 8000-byte report replacing the
    // 3000-byte one must grow the file, so the write hits the limit. Each failing step returns its
    // own code, and 0 means the save failed with Write and an error text that starts with the
    // expected prefix (rfind at 0 tests for a prefix).
    const int rc = testsupport::runUnderFileSizeLimit(before.size(), [&] {
        ChromImage image;
        if (!image.load(path)) return 4;
        image.header().setResultStored(true);
        if (!image.replaceRtfBlock(bytesOf(std::string(8000, 'x')))) return 5;
        if (image.saveResult() || image.error() != ChromError::Write) return 1;
        return image.errorString().rfind("Ошибка записи в файл хроматограммы: ", 0) == 0 ? 0 : 6;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(chromtest::readFile(path), before);
    // No temporary file is left beside the chromatogram after the failure.
    EXPECT_EQ(testsupport::folderNames(dir.path()), std::vector<std::string>{"a.chr"});
}

// A run killed at any write of its write-back leaves the chromatogram as it was or with the
// whole new report with its verdict and mark, never torn and never the one without the other.
TEST(ChromWriteBack, AKillAtEveryWriteLeavesTheOldFileOrTheNewOne) {
    testsupport::TempDir dir, reference;
    const std::string path = dir.file("0003.chr");
    const ChromSpec spec = withOldReport(5000);
    ChromBuilder(spec).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);
    // Returns 0 on success, and 2, 3 or 4 for a failed load, a failed report replacement or a
    // failed save.
    auto save = [](const std::string& file) {
        ChromImage image;
        if (!image.load(file)) return 2;
        if (!image.replaceRtfBlock(bytesOf("{\\rtf1 report}"))) return 3;
        image.header().setResultNegative(true);
        image.header().setResultStored(true);
        return image.saveResult() ? 0 : 4;
    };
    // The states a reader may find: before and after; the new block is never seen without
    // its verdict and mark.
    ChromBuilder(spec).write(reference.file("x.chr"));
    // The same save run in full on a separate copy gives the bytes a finished write-back leaves.
    ASSERT_EQ(save(reference.file("x.chr")), 0);
    const std::vector<std::uint8_t> done = chromtest::readFile(reference.file("x.chr"));
    // The finished file must carry both result flags at their header offsets.
    ASSERT_EQ(done[measurement::ChromHeader::kResultStored], 1);
    ASSERT_EQ(done[measurement::ChromHeader::kResultNegative], 1);

    std::set<int> seen;
    // The first function is the save to run. The callback gets each step number and how that run
    // ended, checks the file, and restores it to the old bytes so the next run starts from the
    // same state. Its result reports whether the test has failed so far.
    const int points = testsupport::forEachKillPoint(
        [&] { return save(path); },
        [&](int step, const testsupport::StepRun& run) {
            SCOPED_TRACE("killed after step " + std::to_string(step));
            const std::vector<std::uint8_t> now = chromtest::readFile(path);
            // 0 means the old file, 2 means the finished one, and -1 means anything else: a torn
            // file.
            const int state = now == before ? 0 : now == done ? 2 : -1;
            EXPECT_NE(state, -1) << "torn at byte " << chromtest::firstDifference(now, before);
            seen.insert(state);
            // Only a kill between the naming of the new file and its rename leaves a trace.
            for (const std::string& n : testsupport::folderNames(dir.path())) {
                if (n == "0003.chr") continue;
                // Any other name must start with the temporary-name prefix; it is removed so the
                // next run starts with a clean folder.
                EXPECT_EQ(n.rfind(".ventrix-", 0), 0u) << n;
                ::unlink(dir.file(n).c_str());
            }
            // A run that was not killed must have finished with exit code 0.
            if (!run.killed) {
                EXPECT_EQ(run.exitCode, 0);
            }
            chromtest::writeFile(path, before);
            return !::testing::Test::HasFailure();
        });
    // At least five kill points, and both states seen, so some kills fell before the new file took
    // the name and some after.
    EXPECT_GE(points, 5);
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
}

// The cycle every user follows, through the chromatogram slot and the method engine.
TEST(ChromWriteBack, SlotCycle) {
    // The usual cycle: load, a second load refused while loaded, save, then release twice (the
    // second release on an empty slot is just called). A reload shows the flag and rtfSize 11, the
    // length of "{\rtf1 new}".
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromBuilder(ChromSpec::example()).write(path);
    measurement::ChromImage image;
    measurement::MethodEngine engine;

    ASSERT_TRUE(measurement::LoadChromFile(image, engine, path));
    // The loaded method block is exactly the spec's block.
    EXPECT_EQ(image.methodBlock(), ChromSpec::example().methodBlock);
    EXPECT_FALSE(measurement::LoadChromFile(image, engine, path));
    image.header().setResultStored(true);
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf("{\\rtf1 new}")));
    ASSERT_TRUE(image.saveResult());
    measurement::ReleaseChromFile(image, engine);
    EXPECT_FALSE(image.isLoaded());
    // Releasing an image that holds nothing is called again with nothing to check.
    measurement::ReleaseChromFile(image, engine);

    ASSERT_TRUE(measurement::LoadChromFile(image, engine, path));
    EXPECT_TRUE(image.header().resultStored());
    EXPECT_EQ(image.header().rtfSize(), 11);
    measurement::ReleaseChromFile(image, engine);
}

}  // namespace
