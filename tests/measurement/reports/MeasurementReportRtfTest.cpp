// The measurement-control report block: its lines and formats as composed, as independent
// RTF readers show them, and as written into real chromatograms with their result flags.

#include "measurement/core/reports/MeasurementReportRtf.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/Locale.h"
#include "base/TextUtil.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RecordingChromatogram.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::RecordingChromatogram;
using testsupport::SeenFormat;

namespace {

// The three starting concentrations are conc with 1, 2 and 3 appended. For conc "12,5" the
// source-data table therefore shows 12,51, 12,52 and 12,53.
INFORM_CALC_ROW row(const std::string& name, const std::string& conc, bool outOfRange = false, bool overNorm = false) {
    INFORM_CALC_ROW r;
    r.CompName = name;
    r.ConcBegin = {conc + "1", conc + "2", conc + "3"};
    r.Conc = conc;
    r.ExpandError = "±1,3";
    r.Divergence = "2,1";
    r.NormDivergence = "10";
    r.ConcOutOfRange = outOfRange;
    r.DivergenceOverNorm = overNorm;
    return r;
}

// RowCount is always taken from rows.size(), so the block's count matches the rows appended after
// it; the caller's RowCount is ignored.
ReportStream streamOf(const INFORM_REPORT_CALC& block, const std::vector<INFORM_CALC_ROW>& rows) {
    ReportStream s(ControlKind::Measurement);
    INFORM_REPORT_CALC b = block;
    b.RowCount = static_cast<std::int32_t>(rows.size());
    s.writeBlock(b);
    for (const INFORM_CALC_ROW& r : rows)
        s.appendRow(r);
    return s;
}

std::vector<std::string> linesOf(const RtfComposer& rtf) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rtf.lineCount(); ++i)
        out.push_back(rtf.lineText(i));
    return out;
}

// Zero entries in the tab list are skipped, so only the stops that are set are compared.
std::vector<int> stopsOf(const RtfComposer& rtf, std::size_t line) {
    std::vector<int> s;
    for (const int t : rtf.paraFormatOf(line).tabs)
        if (t) s.push_back(t);
    return s;
}

// Fields run in the order bold, italic, underline, colour, as the four named constants below show;
// kPlain is the default-constructed format.
constexpr RtfCharFormat kPlain{};
constexpr RtfCharFormat kBold{true, false, false, kRtfBlack};
constexpr RtfCharFormat kBoldUnderlined{true, false, true, kRtfBlack};
constexpr RtfCharFormat kRedItalic{false, true, false, kRtfRed};
constexpr RtfCharFormat kItalic{false, true, false, kRtfBlack};

// The same four properties as an RTF reader reports them, with the colour as a hex string.
const SeenFormat kSeenPlain{false, false, false, "#000000"};
const SeenFormat kSeenBold{true, false, false, "#000000"};
const SeenFormat kSeenBoldUnderlined{true, false, true, "#000000"};
const SeenFormat kSeenRedItalic{false, true, false, "#ff0000"};
const SeenFormat kSeenItalic{false, true, false, "#000000"};

class MeasurementReportRtf : public ::testing::Test {
protected:
    // The clock is fixed at 10:20:30 and the separator is ','; the header's date and time come
    // from here.
    const testsupport::FixedClockAndLocale env_{testsupport::dayCountOf(2021, 3, 5, 10, 20, 30), ','};

    // A failed report with every optional part: sample, comment, source data, eight rows.
    static INFORM_REPORT_CALC fullBlock() {
        INFORM_REPORT_CALC b;
        b.VersionProgram = "1.2.0.3";
        b.ChromCount = 3;
        b.ChromFileNames = {"/data/Chrom1/проба 1.chr", "/data/Chrom1/проба 2.chr", "/data/Chrom1/проба 3.chr"};
        b.ChromDates = {testsupport::dayCountOf(2021, 3, 5, 9, 0, 0), testsupport::dayCountOf(2021, 3, 5, 8, 30, 15),
                        testsupport::dayCountOf(2021, 3, 4, 23, 59, 59)};
        // CR LF breaks split the comment, and also the sample line below, into two report lines
        // each.
        b.Comment = "Первая строка\r\nВторая строка";
        b.ResultText = "Результат не удовлетворяет требованиям";
        b.ResultDetails = "Превышен норматив: Кислород";
        b.ResultFailed = true;
        b.Operator = "Иванов И.И.";
        b.SampleLine = "Проба: баллон № 12\r\nпартия 7";
        b.PrintSourceData = true;
        return b;
    }
    // Eight rows: row 0 is out of range and row 1 is over its norm. The eighth lies beyond the
    // seven the copy keeps, so it never appears in the lines.
    static std::vector<INFORM_CALC_ROW> fullRows() {
        return {row("Водород", "12,5", true), row("Кислород", "3,4", false, true),
                row("Азот", "5,6"),           row("Метан", "0,7"),
                row("Оксид углерода", "0,8"), row("Диоксид углерода", "0,9"),
                row("Неон", "1,0"),           row("Восьмая", "9,9")};
    }
    // The 45 expected lines for fullBlock and fullRows; the format and tab-stop checks index into
    // this list from 0.
    static std::vector<std::string> fullLines() {
        return {
            "VentrixDravik 1.2.0.3\t05.03.2021\t10:20:30",
            "",
            "Контроль измерений по МВИ № 1 - 08",
            "",
            "Путь: /data/Chrom1/",
            "",
            "№\tХроматограмма\tДата\tВремя",
            "1\tпроба 1.chr\t05.03.2021\t09:00:00",
            "2\tпроба 2.chr\t05.03.2021\t08:30:15",
            "3\tпроба 3.chr\t04.03.2021\t23:59:59",
            "",
            "Проба: баллон № 12",
            "партия 7",
            "",
            "Комментарии:",
            "Первая строка",
            "Вторая строка",
            "",
            "Исходные данные",
            "",
            "Компонент\tКонцентрация 1\tКонцентрация 2\tКонцентрация 3",
            "Водород\t12,51\t12,52\t12,53",
            "Кислород\t3,41\t3,42\t3,43",
            "Азот\t5,61\t5,62\t5,63",
            "Метан\t0,71\t0,72\t0,73",
            "Оксид углерода\t0,81\t0,82\t0,83",
            "Диоксид углерода\t0,91\t0,92\t0,93",
            "Неон\t1,01\t1,02\t1,03",
            "",
            "Результаты контроля",
            "",
            " \tКонцентрация,\tОтн. расширенная\tОтносительное,\tНорматив относит.",
            "Компонент\tобъем. ppm\tнеопредел.,%\tрасхождение, %\tраcхождения, %",
            "Водород\t12,5\t±1,3\t2,1\t10",
            "Кислород\t3,4\t±1,3\t2,1\t10",
            "Азот\t5,6\t±1,3\t2,1\t10",
            "Метан\t0,7\t±1,3\t2,1\t10",
            "Оксид углерода\t0,8\t±1,3\t2,1\t10",
            "Диоксид углерода\t0,9\t±1,3\t2,1\t10",
            "Неон\t1,0\t±1,3\t2,1\t10",
            "",
            "Результат не удовлетворяет требованиям",
            "Превышен норматив: Кислород",
            "",
            "Оператор: Иванов И.И.",
        };
    }
    // ASSERT_TRUE inside this void helper returns from the helper only. The calling test carries
    // on with whatever rtf holds.
    static void composeFull(RtfComposer& rtf) {
        const auto copy = copyCalcReport(streamOf(fullBlock(), fullRows()));
        ASSERT_TRUE(copy.has_value());
        FillRTF0(rtf, *copy);
    }
};

}  // namespace

// RowCount keeps the block's 8 while only seven rows are copied, the last of them being the row at
// index 6.
TEST_F(MeasurementReportRtf, CopyHoldsTheBlockAndAtMostSevenRows) {
    const auto copy = copyCalcReport(streamOf(fullBlock(), fullRows()));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->CalcData.RowCount, 8);
    EXPECT_EQ(copy->CalcData.Operator, "Иванов И.И.");
    ASSERT_EQ(copy->CalcDataOneComp.size(), 7u);
    EXPECT_EQ(copy->CalcDataOneComp[6].CompName, "Неон");

    const auto two = copyCalcReport(streamOf(fullBlock(), {row("Водород", "1"), row("Азот", "2")}));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->CalcDataOneComp.size(), 2u);

    // Not a whole measurement report: nothing to compose.
    ReportStream cut = streamOf(fullBlock(), fullRows());
    std::vector<std::uint8_t> bytes = cut.bytes();
    // Dropping the final byte makes assignBytes refuse the data, leaving broken without a whole
    // report.
    bytes.resize(bytes.size() - 1);
    ReportStream broken(ControlKind::Measurement);
    EXPECT_FALSE(broken.assignBytes(bytes));
    EXPECT_FALSE(copyCalcReport(broken).has_value());
    // A stream of another control kind yields no copy either.
    EXPECT_FALSE(copyCalcReport(ReportStream(ControlKind::Accuracy)).has_value());
    EXPECT_FALSE(isNegativeCalcReport(broken).has_value());
}

// Non-empty details, or an over-norm flag in any row, make the report negative; this includes row
// 7, which the copy drops. An out-of-range concentration alone does not make it negative.
TEST_F(MeasurementReportRtf, VerdictOfTheWholeReport) {
    struct Case {
        const char* name;
        std::string details;
        int overNormRow;  // -1: none
        bool outOfRangeRow0;
        bool negative;
    };
    const Case cases[] = {
        {.name = "clean", .details = "", .overNormRow = -1, .outOfRangeRow0 = false, .negative = false},
        {.name = "details",
         .details = "Превышен норматив",
         .overNormRow = -1,
         .outOfRangeRow0 = false,
         .negative = true},
        {.name = "overNormInFirstRow", .details = "", .overNormRow = 0, .outOfRangeRow0 = false, .negative = true},
        {.name = "overNormBeyondTheSevenShown",
         .details = "",
         .overNormRow = 7,
         .outOfRangeRow0 = false,
         .negative = true},
        {.name = "outOfRangeAloneLeavesItToTheDetails",
         .details = "",
         .overNormRow = -1,
         .outOfRangeRow0 = true,
         .negative = false},
    };
    for (const Case& c : cases) {
        INFORM_REPORT_CALC b = fullBlock();
        b.ResultDetails = c.details;
        std::vector<INFORM_CALC_ROW> rows = fullRows();
        // Both flags are cleared first, so each case sets only the ones it names.
        for (INFORM_CALC_ROW& r : rows)
            r.ConcOutOfRange = r.DivergenceOverNorm = false;
        if (c.overNormRow >= 0) rows[static_cast<std::size_t>(c.overNormRow)].DivergenceOverNorm = true;
        rows[0].ConcOutOfRange = c.outOfRangeRow0;
        EXPECT_EQ(isNegativeCalcReport(streamOf(b, rows)), std::optional<bool>(c.negative)) << c.name;
    }
}

TEST_F(MeasurementReportRtf, ComposesTheFullReportLineByLine) {
    RtfComposer rtf;
    // Content already in the composer is replaced rather than appended to, since the first
    // expected line is the report header.
    rtf.addLine("old content");
    composeFull(rtf);
    EXPECT_EQ(linesOf(rtf), fullLines());

    // charFormatAt takes a line index and a character position, and the line indices follow
    // fullLines.
    EXPECT_EQ(rtf.charFormatAt(0, 0), kBold);
    EXPECT_EQ(rtf.charFormatAt(2, 0), kBold);
    EXPECT_EQ(rtf.charFormatAt(4, 0), kBold);
    EXPECT_EQ(rtf.charFormatAt(6, 0), kBoldUnderlined);
    EXPECT_EQ(rtf.charFormatAt(7, 2), kPlain);
    EXPECT_EQ(rtf.charFormatAt(11, 0), kPlain);  // the sample
    EXPECT_EQ(rtf.charFormatAt(14, 0), kBold);
    EXPECT_EQ(rtf.charFormatAt(16, 3), kBold);  // every comment line
    EXPECT_EQ(rtf.charFormatAt(18, 0), kBold);
    EXPECT_EQ(rtf.charFormatAt(20, 0), kBoldUnderlined);
    EXPECT_EQ(rtf.charFormatAt(27, 0), kBoldUnderlined);  // source rows like their heading
    EXPECT_EQ(rtf.charFormatAt(29, 0), kBold);            // the style is set whole: no underline
    EXPECT_EQ(rtf.charFormatAt(31, 3), kBold);
    EXPECT_EQ(rtf.charFormatAt(32, 3), kBoldUnderlined);

    // Hydrogen out of range: its concentration and the tab after it, nothing else.
    EXPECT_EQ(rtf.charFormatAt(33, 0), kPlain);
    EXPECT_EQ(rtf.charFormatAt(33, 6), kPlain);  // the tab before the field
    // Positions 8 to 12 cover "12,5" and the tab after it, counted in characters.
    for (std::size_t pos = 8; pos <= 12; ++pos)
        EXPECT_EQ(rtf.charFormatAt(33, pos), kRedItalic) << pos;
    EXPECT_EQ(rtf.charFormatAt(33, 13), kPlain);
    // Oxygen over its norm: the divergence and its tab.
    const std::string oxygen = "Кислород\t3,4\t±1,3\t";
    // utf8Length counts characters, not bytes, so div lands on the first digit of the divergence
    // 2,1 despite the two-byte Cyrillic letters before it.
    const std::size_t div = base::utf8Length(oxygen);
    EXPECT_EQ(rtf.charFormatAt(34, div - 1), kPlain);
    for (std::size_t pos = div; pos <= div + 3; ++pos)
        EXPECT_EQ(rtf.charFormatAt(34, pos), kRedItalic) << pos;
    EXPECT_EQ(rtf.charFormatAt(34, div + 4), kPlain);
    EXPECT_EQ(rtf.charFormatAt(35, 5), kPlain);

    EXPECT_EQ(rtf.charFormatAt(41, 0), kRedItalic);  // failed result
    EXPECT_EQ(rtf.charFormatAt(42, 0), kItalic);     // its details keep the style, in black
    EXPECT_EQ(rtf.charFormatAt(44, 0), kItalic);     // the operator too

    // Tab stops differ by section: header, chromatogram list, source-data rows and result rows.
    // The operator line differs from the result rows only in its first stop.
    EXPECT_EQ(stopsOf(rtf, 0), (std::vector<int>{150, 250}));
    EXPECT_EQ(stopsOf(rtf, 9), (std::vector<int>{30, 220, 270}));
    EXPECT_EQ(stopsOf(rtf, 21), (std::vector<int>{130, 210, 290}));
    EXPECT_EQ(stopsOf(rtf, 39), (std::vector<int>{120, 210, 300, 390}));
    EXPECT_EQ(stopsOf(rtf, 44), (std::vector<int>{100, 210, 300, 390}));
}

TEST_F(MeasurementReportRtf, ReportWithoutOptionalParts) {
    // A '.' separator and a year-first date format change the header and list dates. The row
    // values come from row() as strings and keep their commas.
    base::setCurrentLocale(std::make_shared<base::FixedLocale>('.', "yyyy-MM-dd"));
    INFORM_REPORT_CALC b = fullBlock();
    b.VersionProgram.clear();  // a single-field text never vanishes
    b.ChromCount = 2;
    b.ChromFileNames[0] = "проба 1.chr";  // no folder
    b.Comment = " \r\n ";                 // blank
    b.SampleLine.clear();
    b.PrintSourceData = false;
    b.ResultText.clear();
    b.ResultDetails.clear();
    b.ResultFailed = false;
    b.Operator.clear();
    INFORM_CALC_ROW empty;  // every field empty
    const auto copy = copyCalcReport(streamOf(b, {row("Водород", "1"), empty}));
    ASSERT_TRUE(copy.has_value());
    RtfComposer rtf;
    FillRTF0(rtf, *copy);
    // Expected output: no sample, comment, source data or result lines, and an empty path because
    // the first name has no folder. The empty row prints a space in each of its five fields, and
    // the list stops at ChromCount 2.
    const std::vector<std::string> expected = {
        "VentrixDravik  \t2021-03-05\t10:20:30",
        "",
        "Контроль измерений по МВИ № 1 - 08",
        "",
        "Путь: ",
        "",
        "№\tХроматограмма\tДата\tВремя",
        "1\tпроба 1.chr\t2021-03-05\t09:00:00",
        "2\tпроба 2.chr\t2021-03-05\t08:30:15",
        "Результаты контроля",
        "",
        " \tКонцентрация,\tОтн. расширенная\tОтносительное,\tНорматив относит.",
        "Компонент\tобъем. ppm\tнеопредел.,%\tрасхождение, %\tраcхождения, %",
        "Водород\t1\t±1,3\t2,1\t10",
        " \t \t \t \t ",
        "",
        "Оператор: ",
    };
    EXPECT_EQ(linesOf(rtf), expected);
    // With ResultFailed false, the operator line stays plain instead of italic.
    EXPECT_EQ(rtf.charFormatAt(16, 0), kPlain);

    // A count beyond the record's three names lists the three.
    base::setCurrentLocale(std::make_shared<base::FixedLocale>());
    // rtf is reused from above. Matching fullLines shows two things: FillRTF0 replaced the earlier
    // report, and the default FixedLocale restores the formats fullLines expects.
    INFORM_REPORT_CALC many = fullBlock();
    many.ChromCount = 200;
    FillRTF0(rtf, *copyCalcReport(streamOf(many, fullRows())));
    EXPECT_EQ(linesOf(rtf), fullLines());
}

// The report as the station's kind of reader sees it.
TEST_F(MeasurementReportRtf, ReadersShowTheReport) {
    RtfComposer rtf;
    composeFull(rtf);
    // The block is saved with the same limit the chromatogram writer uses.
    const std::vector<std::uint8_t> block = rtf.saveRtf(kRtfBlockLimit);
    const std::string raw(block.begin(), block.end());
    // Windows-1251 as \'xx: "Контроль", "№", "±" and the Latin c among the Cyrillic letters.
    EXPECT_NE(raw.find("\\'ca\\'ee\\'ed\\'f2\\'f0\\'ee\\'eb\\'fc"), std::string::npos);
    EXPECT_NE(raw.find("\\'b9"), std::string::npos);
    EXPECT_NE(raw.find("\\'b11,3"), std::string::npos);
    EXPECT_NE(raw.find("\\'f0\\'e0c\\'f5\\'ee\\'e6\\'e4\\'e5\\'ed\\'e8\\'ff"), std::string::npos);
    // Every byte of the saved block is below 0x80, so all non-ASCII text travels as escapes.
    for (const unsigned char c : raw)
        EXPECT_LT(c, 0x80);

    testsupport::TempDir dir;
    const std::string path = dir.file("calc.rtf");
    testsupport::writeBytes(path, block);
    const std::vector<std::string> expected = fullLines();

    // This reader's lines must match fullLines one for one. formatOf reports the format of the
    // given text within a line.
    const auto lines = testsupport::unrtfLines(path);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[i]) << i;
    EXPECT_EQ(lines[0].formatOf("VentrixDravik 1.2.0.3"), kSeenBold);
    EXPECT_EQ(lines[2].formatOf("Контроль измерений"), kSeenBold);
    EXPECT_EQ(lines[4].formatOf("Путь:"), kSeenBold);
    EXPECT_EQ(lines[6].formatOf("Хроматограмма"), kSeenBoldUnderlined);
    EXPECT_EQ(lines[7].formatOf("проба 1.chr"), kSeenPlain);
    EXPECT_EQ(lines[15].formatOf("Первая строка"), kSeenBold);
    EXPECT_EQ(lines[21].formatOf("12,51"), kSeenBoldUnderlined);
    EXPECT_EQ(lines[29].formatOf("Результаты контроля"), kSeenBold);
    EXPECT_EQ(lines[32].formatOf("раcхождения"), kSeenBoldUnderlined);
    EXPECT_EQ(lines[33].formatOf("Водород"), kSeenPlain);
    // The red italic run includes the tab after 12,5, as the composer checks above require.
    EXPECT_EQ(lines[33].formatOf("12,5\t"), kSeenRedItalic);
    EXPECT_EQ(lines[33].formatOf("±1,3"), kSeenPlain);
    EXPECT_EQ(lines[34].formatOf("3,4"), kSeenPlain);
    EXPECT_EQ(lines[34].formatOf("2,1\t"), kSeenRedItalic);
    EXPECT_EQ(lines[34].formatOf("10"), kSeenPlain);
    EXPECT_EQ(lines[41].formatOf(expected[41]), kSeenRedItalic);
    EXPECT_EQ(lines[42].formatOf(expected[42]), kSeenItalic);
    EXPECT_EQ(lines[44].formatOf("Оператор: Иванов И.И."), kSeenItalic);

    // A second, independent reader converts the same file, and one document gives one line list
    // equal to fullLines.
    const auto office = testsupport::libreOfficeLines({path}, dir.path());
    ASSERT_EQ(office.size(), 1u);
    EXPECT_EQ(office[0], expected);
}

TEST_F(MeasurementReportRtf, WritesBlockAndItsVerdictInOneCall) {
    const ReportStream stream = streamOf(fullBlock(), fullRows());
    RtfComposer rtf;
    RecordingChromatogram chrom;
    // The stream's report is negative, and it is paired with b.chr3.
    EXPECT_EQ(writeMeasurementReport(chrom, "/d/a.chr3", rtf, stream, std::string("/d/b.chr3")), ReportWrite::Written);
    // Block, verdict and mark go to disk in one save.
    const std::vector<std::string> expected = {"load /d/a.chr3", "rtf",  "negative 1", "paired /d/b.chr3",
                                               "stored 1",       "save", "release"};
    EXPECT_EQ(chrom.calls, expected);
    ASSERT_EQ(chrom.blocks.size(), 1u);
    // The block handed to the chromatogram is byte-identical to a fresh save of the composer,
    // which still holds the composed report afterwards.
    EXPECT_EQ(chrom.blocks[0], rtf.saveRtf(kRtfBlockLimit));
    EXPECT_EQ(linesOf(rtf), fullLines());

    // A positive report, no pairing.
    INFORM_REPORT_CALC good = fullBlock();
    good.ResultDetails.clear();
    std::vector<INFORM_CALC_ROW> rows = fullRows();
    rows[1].DivergenceOverNorm = false;
    RecordingChromatogram positive;
    // With no paired name there is no paired call, so the negative flag and the stored mark sit at
    // indices 2 and 3.
    EXPECT_EQ(writeMeasurementReport(positive, "/d/c.chr", rtf, streamOf(good, rows)), ReportWrite::Written);
    EXPECT_EQ(positive.calls[2], "negative 0");
    EXPECT_EQ(positive.calls[3], "stored 1");
}

TEST_F(MeasurementReportRtf, FailedWriteIsNeverReportedAsWritten) {
    const ReportStream stream = streamOf(fullBlock(), fullRows());
    RtfComposer rtf;
    RecordingChromatogram chrom;
    // With no paired name there is a single save, and it is the one listed in failingSaves, so it
    // fails.
    chrom.failingSaves = {1};
    EXPECT_EQ(writeMeasurementReport(chrom, "/d/a.chr", rtf, stream), ReportWrite::Failed);
    // Calls from index 3 on end in one save and a release, so the chromatogram is still released
    // after the failure.
    const std::vector<std::string> tail(chrom.calls.begin() + 3, chrom.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"stored 1", "save", "release"})) << "no second try";

    RecordingChromatogram unreadable;
    // An unreadable path stops at the load: nothing else is recorded, not even a release.
    unreadable.unreadable = {"/d/a.chr"};
    EXPECT_EQ(writeMeasurementReport(unreadable, "/d/a.chr", rtf, stream), ReportWrite::NotLoaded);
    EXPECT_EQ(unreadable.calls, std::vector<std::string>{"load /d/a.chr"});

    // No whole report: the chromatogram is not even opened.
    RecordingChromatogram untouched;
    // An empty Measurement stream is not a whole report, so Failed comes back before any load is
    // attempted.
    EXPECT_EQ(writeMeasurementReport(untouched, "/d/a.chr", rtf, ReportStream(ControlKind::Measurement)),
              ReportWrite::Failed);
    EXPECT_TRUE(untouched.calls.empty());
}
