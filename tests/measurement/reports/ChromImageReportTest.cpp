// Report blocks written into real chromatogram files through the chromatogram image: the
// file afterwards is compared byte by byte with the file the builder makes for the new
// block and flags, so nothing else of the chromatogram may change.

#include "measurement/core/reports/ChromImageReport.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/Locale.h"
#include "measurement/core/reports/MeasurementReportRtf.h"
#include "measurement/core/runs/ErrorReport.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;

namespace {

// Copies each byte into a char unchanged, so saved RTF bytes compare directly with a ChromSpec's
// rtf string.
std::string textOf(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The file as the builder makes it for `spec`, over the bytes of `before` that lie past its end.
std::vector<std::uint8_t> expectedFile(const ChromSpec& spec, const std::vector<std::uint8_t>& before) {
    return chromtest::overwritten(before, ChromBuilder(spec).bytes());
}

// The RTF block of a file written for `spec`.
std::vector<std::uint8_t> blockOf(const std::vector<std::uint8_t>& file, const ChromSpec& spec) {
    // The offset comes from the builder's layout for this spec and the length from spec.rtf.
    // Reading a file written for another spec therefore gives bytes that fail the comparison.
    const std::size_t off = ChromBuilder(spec).layout().rtfOffset;
    // A file too short for the block yields an empty vector instead of reading past its end, and
    // the equality check that follows then fails.
    if (off + spec.rtf.size() > file.size()) return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(off),
            file.begin() + static_cast<std::ptrdiff_t>(off + spec.rtf.size())};
}

class ChromImageReportTest : public ::testing::Test {
protected:
    // A fixed clock and ',' as the decimal separator make the report's header date and its numbers
    // identical on every run.
    const testsupport::FixedClockAndLocale env_{testsupport::dayCountOf(2021, 3, 5, 10, 20, 30), ','};

    // Releasing here frees a chromatogram that a test stopped by a failed assertion may have left
    // loaded in the image.
    void TearDown() override { image.release(); }

    // A whole measurement report; negative by its details when `negative`.
    static ReportStream calcReport(bool negative) {
        // ChromCount is 2 although three names and dates are given; the third name is empty and
        // its date is 0.
        INFORM_REPORT_CALC b;
        b.VersionProgram = "1.2.0.3";
        b.ChromCount = 2;
        b.ChromFileNames = {"/data/Chrom1/a.chr", "/data/Chrom1/b.chr", ""};
        b.ChromDates = {testsupport::dayCountOf(2021, 3, 5, 9, 0, 0), testsupport::dayCountOf(2021, 3, 5, 8, 30, 15),
                        0};
        // The negative variant differs in three places: the result text, non-empty details
        // together with the failed flag, and the row's out-of-range mark.
        b.ResultText = negative ? "Результат не удовлетворяет требованиям" : "Результат удовлетворяет требованиям";
        b.ResultDetails = negative ? "Превышен норматив: Водород" : "";
        b.ResultFailed = negative;
        b.Operator = "Петров";
        b.RowCount = 1;
        INFORM_CALC_ROW r;
        r.CompName = "Водород";
        r.Conc = "12,5";
        r.ExpandError = "±1,3";
        r.Divergence = "2,1";
        r.NormDivergence = "10";
        r.ConcOutOfRange = negative;
        // RowCount is 1 to match the single row appended after the block.
        ReportStream s(ControlKind::Measurement);
        s.writeBlock(b);
        s.appendRow(r);
        return s;
    }

    ChromImage image;
    // Declared after image, so the report writer is constructed over an image member that already
    // exists.
    ChromImageReport chrom{image};
};

}  // namespace

TEST_F(ChromImageReportTest, MeasurementReportAndItsVerdictGoIntoTheFile) {
    struct Case {
        const char* name;
        bool earlierStored, earlierNegative;  // what an earlier evaluation left in the file
        bool negative;
        // nullopt passes no paired name, so the builder's default paired name stays in the
        // expected file.
        std::optional<std::string> paired;
    };
    const Case cases[] = {
        {.name = "freshNegativePaired",
         .earlierStored = false,
         .earlierNegative = false,
         .negative = true,
         .paired = "/data/Chrom1/b.chr3"},
        {.name = "earlierNegativeNowPositive",
         .earlierStored = true,
         .earlierNegative = true,
         .negative = false,
         .paired = std::nullopt},
        {.name = "earlierPositiveNowNegative",
         .earlierStored = true,
         .earlierNegative = false,
         .negative = true,
         .paired = std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("a.chr3");
        ChromSpec spec = ChromSpec::example();
        spec.resultStored = c.earlierStored;
        spec.resultNegative = c.earlierNegative;
        ChromBuilder(spec).write(path);
        // Snapshot of the file as built; it is the base over which the expected bytes are laid.
        const std::vector<std::uint8_t> before = chromtest::readFile(path);

        RtfComposer rtf;
        // Every case must end in Written; errorString is streamed only to explain a failure.
        ASSERT_EQ(writeMeasurementReport(chrom, path, rtf, calcReport(c.negative), c.paired), ReportWrite::Written)
            << chrom.errorString();
        // The image holds no chromatogram once the write has returned.
        EXPECT_FALSE(image.isLoaded());

        // Expected file: the new block, the result marked stored, and the negative flag from this
        // report alone. An earlier verdict in either direction is therefore replaced.
        ChromSpec expected = spec;
        expected.rtf = textOf(rtf.saveRtf(kRtfBlockLimit));
        expected.resultStored = true;
        expected.resultNegative = c.negative;
        if (c.paired) expected.pairedFileName = *c.paired;
        const std::vector<std::uint8_t> after = chromtest::readFile(path);
        // firstDifference returns -1 only for identical bytes, so any change outside the block and
        // the flags fails here.
        EXPECT_EQ(chromtest::firstDifference(after, expectedFile(expected, before)), -1);

        // The block read back from the file opens in a reader with the report's lines.
        const std::vector<std::uint8_t> block = blockOf(after, expected);
        EXPECT_EQ(textOf(block), expected.rtf);
        // The block goes to a file of its own so an external RTF reader can check it as a
        // standalone document.
        testsupport::writeBytes(dir.file("block.rtf"), block);
        const auto lines = testsupport::unrtfLines(dir.file("block.rtf"));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2].text, "Контроль измерений по МВИ № 1 - 08");
        EXPECT_EQ(lines.back().text, "Оператор: Петров");
    }
}

TEST_F(ChromImageReportTest, FileThatCannotTakeTheVerdictIsNotReported) {
    // An older header ends before the result fields: the verdict cannot be stored with it.
    testsupport::TempDir dir;
    const std::string path = dir.file("old.chr");
    ChromBuilder(ChromSpec::olderExample()).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);
    RtfComposer rtf;
    // Failed, with the image released and the file's bytes untouched, as the three checks below
    // require.
    EXPECT_EQ(writeMeasurementReport(chrom, path, rtf, calcReport(true)), ReportWrite::Failed);
    EXPECT_EQ(chrom.errorString(), "Заголовок хроматограммы старой версии не вмещает результат");
    EXPECT_FALSE(image.isLoaded());
    EXPECT_EQ(chromtest::readFile(path), before);

    // A path with no file behind it comes back as NotLoaded, which is distinct from Failed.
    EXPECT_EQ(writeMeasurementReport(chrom, dir.file("missing.chr"), rtf, calcReport(true)), ReportWrite::NotLoaded);
}

TEST_F(ChromImageReportTest, LongReportIsStoredAsAWholeDocumentWithinTheLimit) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    const ChromSpec spec = ChromSpec::example();
    ChromBuilder(spec).write(path);
    const std::vector<std::uint8_t> before = chromtest::readFile(path);

    RtfComposer rtf;
    // Six hundred lines exceed the block limit, so saveRtf has to cut the document to fit.
    for (int i = 0; i < 600; ++i)
        rtf.addLine("Строка отчета " + std::to_string(i));
    // writeReportBlock takes the flags directly: stored, positive, and no paired name.
    ASSERT_EQ(writeReportBlock(chrom, path, rtf, {.resultStored = true, .resultNegative = false, .pairedFileName = {}}),
              ReportWrite::Written);

    ChromSpec expected = spec;
    expected.rtf = textOf(rtf.saveRtf(kRtfBlockLimit));
    expected.resultStored = true;
    // The saved block fits within kRtfBlockLimit yet lies within 100 bytes of it, so the cut keeps
    // nearly all the room the limit allows.
    ASSERT_LE(expected.rtf.size(), kRtfBlockLimit);
    ASSERT_GT(expected.rtf.size(), kRtfBlockLimit - 100);
    const std::vector<std::uint8_t> after = chromtest::readFile(path);
    EXPECT_EQ(chromtest::firstDifference(after, expectedFile(expected, before)), -1);

    testsupport::writeBytes(dir.file("block.rtf"), blockOf(after, expected));
    const auto lines = testsupport::unrtfLines(dir.file("block.rtf"));
    // More than a hundred lines survive, numbered from 0 in order. Only lines at the end were
    // dropped, and the cut block still parses as a document.
    ASSERT_GT(lines.size(), 100u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, "Строка отчета " + std::to_string(i));
}

TEST_F(ChromImageReportTest, ErrorReportGoesIntoTheNamedChromatogramsThatLoad) {
    testsupport::TempDir dir;
    // a: evaluated before; b: never evaluated; c: not a chromatogram; d: not named.
    ChromSpec evaluated = ChromSpec::example();
    evaluated.resultStored = evaluated.resultNegative = true;
    const ChromSpec plain = ChromSpec::example();
    ChromBuilder(evaluated).write(dir.file("a.chr3"));
    ChromBuilder(plain).write(dir.file("b.chr"));
    // Fifty bytes of 0x11 do not load as a chromatogram.
    chromtest::writeFile(dir.file("c.chr3"), std::vector<std::uint8_t>(50, 0x11));
    ChromBuilder(plain).write(dir.file("d.chr"));
    const auto beforeA = chromtest::readFile(dir.file("a.chr3"));
    const auto beforeB = chromtest::readFile(dir.file("b.chr"));
    const auto beforeC = chromtest::readFile(dir.file("c.chr3"));
    const auto beforeD = chromtest::readFile(dir.file("d.chr"));

    ErrorReportRun run;
    run.autoMode = true;
    run.lastErrorText = "Для расчета нет требуемого количества файлов хроматограмм";
    // d.chr is never listed. The order a, c, b matches the dates below, so c carries date 0.
    run.chromPaths = {dir.file("a.chr3"), dir.file("c.chr3"), dir.file("b.chr")};
    run.analysisDates = {testsupport::dayCountOf(2021, 3, 5, 9, 0, 0), 0,
                         testsupport::dayCountOf(2021, 3, 4, 23, 59, 59)};
    RtfComposer rtf;
    // Only a and b take the report, so the count is 2. The unloadable c is skipped without ending
    // the run.
    EXPECT_EQ(WriteErrorReport(run, rtf, chrom), 2u);
    const std::string block = textOf(rtf.saveRtf(kRtfBlockLimit));

    // The error report holds no verdict: the earlier evaluation's mark goes with its report.
    ChromSpec expectedA = evaluated;
    expectedA.rtf = block;
    // Both flags are cleared in a, even though it held a negative verdict before.
    expectedA.resultStored = expectedA.resultNegative = false;
    ChromSpec expectedB = plain;
    expectedB.rtf = block;
    const auto afterA = chromtest::readFile(dir.file("a.chr3"));
    EXPECT_EQ(chromtest::firstDifference(afterA, expectedFile(expectedA, beforeA)), -1);
    EXPECT_EQ(chromtest::firstDifference(chromtest::readFile(dir.file("b.chr")), expectedFile(expectedB, beforeB)), -1);
    EXPECT_EQ(chromtest::readFile(dir.file("c.chr3")), beforeC);
    EXPECT_EQ(chromtest::readFile(dir.file("d.chr")), beforeD);

    testsupport::writeBytes(dir.file("error.rtf"), blockOf(afterA, expectedA));
    const auto lines = testsupport::unrtfLines(dir.file("error.rtf"));
    // At least ten lines are needed: the entries at indices 7 and 8 are the first two listed
    // files, and the last line is the error text.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[7].text, "1\ta.chr\t05.03.2021\t09:00:00");  // listed under its ".chr" name
    // Date 0 prints as 30.12.1899 00:00:00. c stays in the list although nothing was written into
    // it.
    EXPECT_EQ(lines[8].text, "2\tc.chr\t30.12.1899\t00:00:00");
    EXPECT_EQ(lines.back().text, run.lastErrorText);
}
