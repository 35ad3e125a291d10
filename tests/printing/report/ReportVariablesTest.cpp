/*
 * Drives TVizeroPrintDataModule through whole jobs: each test decodes a print job of one kind from
 * the bytes the measurement program publishes, fills the reports, then moves the data sets to
 * chosen records and reads back the report variables and memo texts. Kind 0 fills CalcGost, kind 2
 * fills ACCReport, kind 1 fills GradReport and kind 3 fills CompPropertyReport. Reports the job
 * does not touch keep their design values. String variables hold quoted literals, while memo texts
 * come back unquoted and as stored. Moving to a record number outside a data set leaves every
 * variable as it was.
 */
#include "printing/report/VizeroPrintDataModule.h"

#include <gtest/gtest.h>

#include "tests/support/JournalFiles.h"
#include "tests/support/PrintJobBuilder.h"

using namespace printing;
using namespace testsupport;

namespace {

// String variables are compared as their quoted literal text, so this helper only wraps the
// expected literal as a string value.
ReportValue text(const char* s) { return std::string(s); }

// The module with a job read from the bytes the measurement program publishes.
class ReportFill : public ::testing::Test {
protected:
    // Decoding must succeed before fillReportOfJob runs, because the fill reads only what
    // decodePrintJob left in m.Job.
    void load(std::uint8_t kind, const std::vector<std::uint8_t>& report) {
        const auto printer = makePrinterData().toRecord();
        const auto protocol = protocolBytes(makeJobHeader(kind), report);
        const base::Result r = decodePrintJob(printer.view(), 36, protocol, m.Job);
        ASSERT_TRUE(r) << r.errorString();
        m.fillReportOfJob();
    }
    // A name the report lacks yields a default-constructed value, so a test that must tell
    // "absent" from "present" calls find directly.
    ReportValue var(const PrintReport& report, const char* name) const {
        const ReportValue* v = report.Variables.find(name);
        return v ? *v : ReportValue{};
    }

    // Declared before m, so the fixed clock and the comma decimal separator are in place before
    // the module is built and outlive it; the separator is why values print as '1,25'.
    FixedClockAndLocale locale{0, ','};  // short dates dd.MM.yyyy
    TVizeroPrintDataModule m;
};

}  // namespace

// With no job loaded, the designs show their own defaults, and the same name can differ in type
// between reports: bFlag_Correct is a number in CalcGost but a bool in ACCReport.
TEST_F(ReportFill, TheDesignsBeforeAnyJob) {
    EXPECT_EQ(var(m.CalcGost, "szVersionProgram"), text("'1.2'"));
    EXPECT_EQ(var(m.CalcGost, "ChromPath"), text("'-'"));
    EXPECT_EQ(var(m.CalcGost, "bFlag_Correct"), ReportValue(0.0));
    EXPECT_EQ(var(m.ACCReport, "bFlag_Correct"), ReportValue(false));
    EXPECT_EQ(var(m.ACCReport, "ChromPath"), ReportValue(0.0));
    EXPECT_EQ(var(m.GradReport, "szComment"), text("'-'"));
    EXPECT_EQ(m.CompPropertyReport.Variables.find("dSKO"), nullptr);
    // The first item of a variable list is a category whose name begins with a blank.
    EXPECT_EQ(m.CalcGost.Variables.items().front().name, " Разное");
    EXPECT_TRUE(m.CalcGost.Variables.items().front().isCategory());
    EXPECT_EQ(m.CompPropertyReport.Variables.items().front().name, " Все");

    struct Set {
        const UserDataSet& set;
        const char* userName;
        int count;
    };
    // These record counts are the design values; StringDataSet1 keeps its 5 in a calibration job,
    // where nothing fills it.
    const Set sets[] = {
        {m.CompDataSet, "Компоненты", 5},
        {m.ChromListDataSet, "Список хроматограмм", 3},
        {m.StringDataSet1, "Список строк 1", 5},
        {m.TitlePrintDataSet, "Печать титутльного RTF", 1},
        {m.EndPrintDataSet, "Печать концевого RTF", 1},
        {m.CalcGost0SourceData, "Исходные данные", 1},
        {m.CalcGost_szComment, "szComment", 1},
        {m.CalcGost_AllGostResults1, "AllGostResults1", 1},
        {m.CalcGost_AllGostResults2, "AllGostResults2", 1},
        {m.CalcGost_AllGostResults, "AllGostResultsTitle", 1},
        {m.CalcGost_AllGradFileRemark, "Расчет_AllGradFileRemark", 1},
    };
    for (const Set& s : sets) {
        EXPECT_EQ(s.set.UserName, s.userName) << s.set.Name;
        EXPECT_EQ(s.set.RecordCount, s.count) << s.set.Name;
    }
    EXPECT_EQ(m.GradReport.DataSets.size(), 6u);
    EXPECT_EQ(m.CompPropertyReport.DataSets.size(), 3u);
}

// Kind 0 with four components, so CompDataSet gets one record per component.
TEST_F(ReportFill, MeasurementControl) {
    const CalcJobReport report = makeCalcJobReport(4);
    load(0, reportStreamBytes(report));
    EXPECT_EQ(m.AllGostResultsText1, "Результат контроля сходимости положительный");
    EXPECT_EQ(m.AllGostResultsText2, "Все компоненты в норме");
    EXPECT_EQ(var(m.CalcGost, "szVersionProgram"), text("'1.2.0.3'"));
    EXPECT_EQ(var(m.CalcGost, "ChromPath"), text("'/data/Chroms/Chrom1/'"));
    EXPECT_EQ(var(m.CalcGost, "szNameMan"), text("'О''Нил И.'"));  // prints with one apostrophe
    EXPECT_EQ(var(m.CalcGost, "bFlag_Correct"), ReportValue(false));
    EXPECT_EQ(var(m.CalcGost, "szConcAll"), ReportValue(0.0));  // never set
    // The chromatogram list has 3 records here, and it also has 3 in the next test, where
    // ChromCount is 200, so the count does not follow ChromCount as stored.
    EXPECT_EQ(m.ChromListDataSet.RecordCount, 3);
    EXPECT_EQ(m.CompDataSet.RecordCount, 4);
    EXPECT_EQ(m.CalcGost0SourceData.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_szComment.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_AllGostResults1.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_AllGostResults2.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_AllGostResults.RecordCount, 1);

    // The condition line: the header before the first ":", the value after it, unquoted.
    EXPECT_EQ(m.StringDataSet1.RecordCount, 1);
    // The list keeps the sample line raw, tab included; the quoting happens only when a variable
    // is set from it.
    EXPECT_EQ(m.CommonConditionList[0], "Проба: гелий\tмарки А");
    // Moving to a condition record sets StringHeader1 from the text before the first ":", quoted.
    m.StringDataSet1First(0);
    EXPECT_EQ(var(m.CalcGost, "StringHeader1"), text("'Проба'"));
    // Memo257 gets the text after the ":", unquoted, so its leading blank and the tab survive,
    // which QuoteReportString would turn into a blank.
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo257", 0), " гелий\tмарки А");
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo17", 0), m.AllGostResultsText1);
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo1", 0), m.AllGostResultsText2);
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo14", 0), "Гелий марки \"А\", баллон №7");
    // A memo the fill does not handle gives nullopt, so it prints its designed text; the same name
    // can be handled in another report, as Memo3 is in GradReport.
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo3", 0), std::nullopt);

    // Record 1 is the second chromatogram; its date and time are formatted as separate strings.
    m.ChromListDataSetFirst(1);
    EXPECT_EQ(var(m.CalcGost, "szNameFileChrom"), text("'проба 2.chr'"));
    EXPECT_EQ(var(m.CalcGost, "szNameFileChromDate"), text("'05.03.2021'"));
    EXPECT_EQ(var(m.CalcGost, "szNameFileChromTime"), text("'10:15:00'"));

    m.CompDataSetFirst(1);
    EXPECT_EQ(var(m.CalcGost, "szNameComp"), text("'Водо род'"));  // the tab prints as a blank
    // The numeric values are set as quoted strings that already carry the locale's comma.
    EXPECT_EQ(var(m.CalcGost, "szConcBegin3"), text("'1,25'"));
    EXPECT_EQ(var(m.CalcGost, "szConc"), text("'1,35'"));
    EXPECT_EQ(var(m.CalcGost, "szExpandError"), text("'1,45'"));
    EXPECT_EQ(var(m.CalcGost, "szDivergence"), text("'1,55'"));
    EXPECT_EQ(var(m.CalcGost, "szNormDivergence"), text("'1,65'"));
    EXPECT_EQ(var(m.CalcGost, "bFlag_NormConc"), ReportValue(true));
    EXPECT_EQ(var(m.CalcGost, "bFlag_NormDivergence"), ReportValue(false));

    // Record numbers beyond the data sets set nothing.
    m.CompDataSetFirst(4);
    m.ChromListDataSetFirst(3);
    m.CompDataSetFirst(-1);
    EXPECT_EQ(var(m.CalcGost, "szNameComp"), text("'Водо род'"));
    EXPECT_EQ(var(m.CalcGost, "szNameFileChrom"), text("'проба 2.chr'"));
}

// Each band with its own record set gets one record only when there is something to print: an
// empty result text, a comment of blanks, an empty sample line, PrintSourceData false and zero
// components each give 0.
TEST_F(ReportFill, MeasurementBandsFollowTheTexts) {
    CalcJobReport report = makeCalcJobReport(0);
    report.block.ResultText = "";
    report.block.Comment = " \t ";
    report.block.SampleLine = "";
    report.block.PrintSourceData = false;
    report.block.ChromCount = 200;
    report.block.ResultFailed = true;
    load(0, reportStreamBytes(report));
    EXPECT_EQ(m.CalcGost_AllGostResults1.RecordCount, 0);
    EXPECT_EQ(m.CalcGost_AllGostResults2.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_AllGostResults.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_szComment.RecordCount, 0);
    EXPECT_EQ(m.CalcGost0SourceData.RecordCount, 0);
    EXPECT_EQ(m.StringDataSet1.RecordCount, 0);
    EXPECT_EQ(m.CompDataSet.RecordCount, 0);
    EXPECT_EQ(m.ChromListDataSet.RecordCount, 3);
    // With ResultFailed set, bFlag_Correct comes out true.
    EXPECT_EQ(var(m.CalcGost, "bFlag_Correct"), ReportValue(true));
    // The comment memo shows the comment as stored.
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo14", 0), " \t ");
}

// A comment of 120 Cyrillic letters is over the 100-character limit, though the add-on depends on
// XMLIsYes, which the memo reads at print time.
TEST_F(ReportFill, LongTextsGetTheAddOnOnlyInTheSpreadsheetExport) {
    CalcJobReport report = makeCalcJobReport(1);
    std::string comment;
    for (int i = 0; i < 120; ++i)
        comment += "к";
    report.block.Comment = comment;
    const std::string addOn = "\r\n" + std::string(64, ' ');

    load(0, reportStreamBytes(report));
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo14", 0), comment);
    m.XMLIsYes = true;
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo14", 0), comment + addOn);
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo17", 0), m.AllGostResultsText1);  // short: none

    // The condition line takes its add-on when the list is filled; the value keeps it.
    report.block.SampleLine = "Проба: " + comment;
    load(0, reportStreamBytes(report));
    EXPECT_EQ(m.CommonConditionList[0], report.block.SampleLine + addOn);
    // The value after the ":" carries the add-on along, while the header before it stays
    // unchanged.
    EXPECT_EQ(m.beforePrintMemoText(m.CalcGost, "Memo257", 0), " " + comment + addOn);
    m.StringDataSet1First(0);
    EXPECT_EQ(var(m.CalcGost, "StringHeader1"), text("'Проба'"));
}

// Kind 2 with three components fills ACCReport; its first result text is empty, so that band gets
// no record.
TEST_F(ReportFill, AccuracyControl) {
    const AccuracyJobReport report = makeAccuracyJobReport(3);
    load(2, reportStreamBytes(report));
    EXPECT_EQ(m.AllGostResultsText1, "");
    EXPECT_EQ(m.AllGostResultsText2, "\r\nКонтрольная смесь №3");
    EXPECT_EQ(m.CalcGost_AllGostResults1.RecordCount, 0);
    EXPECT_EQ(m.CalcGost_AllGostResults2.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_AllGostResults.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_szComment.RecordCount, 0);
    // For this kind the source-data band always gets one record, whatever PrintSourceData holds.
    EXPECT_EQ(m.CalcGost0SourceData.RecordCount, 1);  // whatever PrintSourceData says
    EXPECT_EQ(m.ChromListDataSet.RecordCount, 3);
    EXPECT_EQ(m.CompDataSet.RecordCount, 3);
    // Only apostrophes are doubled inside a literal, so the backslashes of the path are kept as
    // they are.
    EXPECT_EQ(var(m.ACCReport, "ChromPath"), text("'C:\\Chroms\\Chrom2\\'"));
    EXPECT_EQ(var(m.ACCReport, "szNameMan"), text("'Сидорова'"));
    EXPECT_EQ(var(m.ACCReport, "bFlag_Correct"), ReportValue(true));
    EXPECT_EQ(var(m.CalcGost, "szNameMan"), text("'-'"));  // the other reports stay as designed

    // A condition line without ":" is all header and no value.
    m.StringDataSet1First(0);
    // With no ":", the whole line goes to the header and Memo257 is empty.
    EXPECT_EQ(var(m.ACCReport, "StringHeader1"), text("'Без двоеточия'"));
    EXPECT_EQ(m.beforePrintMemoText(m.ACCReport, "Memo257", 0), "");
    EXPECT_EQ(m.beforePrintMemoText(m.ACCReport, "Memo1", 0), "\r\nКонтрольная смесь №3");

    // Record 2 is the last of the three chromatogram records.
    m.ChromListDataSetFirst(2);  // the third entry is empty
    EXPECT_EQ(var(m.ACCReport, "szNameFileChrom"), text("''"));
    EXPECT_EQ(var(m.ACCReport, "szNameFileChromDate"), text("'30.12.1899'"));
    m.ChromListDataSetFirst(0);
    EXPECT_EQ(var(m.ACCReport, "szNameFileChrom"), text("'точн 1.chr'"));
    EXPECT_EQ(var(m.ACCReport, "szNameFileChromTime"), text("'12:00:01'"));

    m.CompDataSetFirst(2);
    EXPECT_EQ(var(m.ACCReport, "szNameComp"), text("'Азот 2'"));
    // The accuracy report names its initial concentration szConcBegin1, where the measurement
    // report used szConcBegin3.
    EXPECT_EQ(var(m.ACCReport, "szConcBegin1"), text("'2,05'"));
    EXPECT_EQ(var(m.ACCReport, "szConc"), text("'2,35'"));
    EXPECT_EQ(var(m.ACCReport, "szDivergence"), text("'2,45'"));
    EXPECT_EQ(var(m.ACCReport, "szNormDivergence"), text("'2,55'"));
    EXPECT_EQ(var(m.ACCReport, "szConcControl"), text("'2,65'"));
    EXPECT_EQ(var(m.ACCReport, "bFlag_NormConc"), ReportValue(false));
    EXPECT_EQ(var(m.ACCReport, "bFlag_NormDivergence"), ReportValue(true));
}

// Kind 1 with two components fills GradReport; here the chromatogram list has 4 records.
TEST_F(ReportFill, CalibrationControl) {
    const GradJobReport report = makeGradJobReport(2);
    load(1, reportStreamBytes(report));
    EXPECT_EQ(m.AllGradFileRemarkText, "Градуировка не прошла контроль");
    EXPECT_EQ(m.CalcGost_AllGradFileRemark.RecordCount, 1);
    EXPECT_EQ(m.CalcGost_szComment.RecordCount, 0);  // a comment of blanks
    EXPECT_EQ(m.ChromListDataSet.RecordCount, 4);
    EXPECT_EQ(m.CompDataSet.RecordCount, 2);
    EXPECT_EQ(m.StringDataSet1.RecordCount, 5);  // no condition list for this kind
    EXPECT_EQ(var(m.GradReport, "ChromPath"), text("'/data/Grad/'"));
    EXPECT_EQ(var(m.GradReport, "szNameMan"), text("'Петров'"));
    EXPECT_EQ(var(m.GradReport, "bFlag_Correct"), ReportValue(true));
    EXPECT_EQ(var(m.GradReport, "szResult"), text("'-'"));
    EXPECT_EQ(m.beforePrintMemoText(m.GradReport, "Memo24", 0), "Градуировка не прошла контроль");
    // In GradReport, Memo3 is handled and Memo14 is not, the reverse of CalcGost.
    EXPECT_EQ(m.beforePrintMemoText(m.GradReport, "Memo3", 0), "   ");
    EXPECT_EQ(m.beforePrintMemoText(m.GradReport, "Memo14", 0), std::nullopt);

    // The fourth line of every mixture, also where the third mixture has no chromatogram.
    m.ChromListDataSetFirst(3);
    EXPECT_EQ(var(m.GradReport, "szNameFileChrom1"), text("'смесь1_4.chr'"));
    EXPECT_EQ(var(m.GradReport, "szNameFileChromDate2"), text("'11.03.2021'"));
    EXPECT_EQ(var(m.GradReport, "szNameFileChromTime2"), text("'11:30:00'"));
    EXPECT_EQ(var(m.GradReport, "szNameFileChrom3"), text("''"));
    EXPECT_EQ(var(m.GradReport, "szNameFileChromDate3"), text("'30.12.1899'"));
    EXPECT_EQ(var(m.GradReport, "szNameFileChromTime3"), text("'00:00:00'"));

    m.CompDataSetFirst(1);
    // Indexed variables such as szArea2 and szRelSKO3 each take one column of the component, and
    // each has its own flag.
    EXPECT_EQ(var(m.GradReport, "szNameComp"), text("'Комп''онент 1'"));
    EXPECT_EQ(var(m.GradReport, "szArea2"), text("'1,15'"));
    EXPECT_EQ(var(m.GradReport, "szRelSKO3"), text("'1,55'"));
    EXPECT_EQ(var(m.GradReport, "szNorm"), text("'1,95'"));
    EXPECT_EQ(var(m.GradReport, "bFlag_Area1"), ReportValue(false));
    EXPECT_EQ(var(m.GradReport, "bFlag_Area2"), ReportValue(true));
    EXPECT_EQ(var(m.GradReport, "bFlag_SKO3"), ReportValue(true));
    EXPECT_EQ(var(m.GradReport, "bFlag_SKO1"), ReportValue(false));

    // Kind 1 sets no condition header.
    m.StringDataSet1First(0);
    // StringHeader1 in CalcGost keeps its design value of 0.0 because kind 1 sets no header.
    EXPECT_EQ(var(m.CalcGost, "StringHeader1"), ReportValue(0.0));
}

TEST_F(ReportFill, ReferenceData) {
    // Kind 3 sends the components record itself as the report bytes, without reportStreamBytes.
    INFORM_REPORT_COMPONENTS c = makeComponentsJobReport();
    // The lambda serialises c again at each call, so the CompCount changes in the loop below reach
    // the decoder.
    const auto bytes = [&] {
        const auto r = c.toRecord();
        return std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.end());
    };
    load(3, bytes());
    EXPECT_EQ(var(m.CompPropertyReport, "szVersionProgram"), text("'1.2.0.3'"));
    EXPECT_EQ(m.CompDataSet.RecordCount, 7);

    m.CompDataSetFirst(4);
    // Unlike the other reports, the numbers here are stored as numeric values rather than quoted
    // strings.
    EXPECT_EQ(var(m.CompPropertyReport, "szName"), text("'Метан'"));
    EXPECT_EQ(var(m.CompPropertyReport, "szFormula"), text("'CH4'"));
    EXPECT_EQ(var(m.CompPropertyReport, "szSinonim"), text("'Мет''ан'"));
    EXPECT_EQ(var(m.CompPropertyReport, "bRange2"), ReportValue(false));
    EXPECT_EQ(var(m.CompPropertyReport, "dRange1_start"), ReportValue(4.5));
    EXPECT_EQ(var(m.CompPropertyReport, "dRange1_end"), ReportValue(14.0));
    EXPECT_EQ(var(m.CompPropertyReport, "dCR_start"), ReportValue(11.0));
    EXPECT_EQ(var(m.CompPropertyReport, "dCR_end"), ReportValue(13.0));
    EXPECT_EQ(var(m.CompPropertyReport, "dU"), ReportValue(24.0));
    EXPECT_EQ(var(m.CompPropertyReport, "dConcGrad1"), ReportValue(1.25 * 4));
    EXPECT_EQ(var(m.CompPropertyReport, "dConcGrad3"), ReportValue(1.25 * 18));
    EXPECT_EQ(var(m.CompPropertyReport, "dConcGradControl"), ReportValue(1.25 * 25));
    // The design has no dSKO: the fill adds it at the end of the list.
    EXPECT_EQ(m.CompPropertyReport.Variables.items().back().name, "dSKO");
    EXPECT_EQ(var(m.CompPropertyReport, "dSKO"), ReportValue(6.0));
    m.CompDataSetFirst(3);
    EXPECT_EQ(var(m.CompPropertyReport, "bRange2"), ReportValue(true));
    EXPECT_EQ(var(m.CompPropertyReport, "dRange2_end"), ReportValue(103.0));

    // The header of a condition record goes to the measurement report for this kind.
    m.CommonConditionList[0] = "Условие: x";
    m.StringDataSet1First(0);
    EXPECT_EQ(var(m.CalcGost, "StringHeader1"), text("'Условие'"));

    struct Count {
        std::int32_t stored;
        int rows;
    };
    // The row count follows the stored CompCount but is clamped: 9 gives the 7 components present,
    // and -1 gives none.
    for (const Count k : {Count{9, 7}, Count{-1, 0}, Count{0, 0}, Count{5, 5}}) {
        c.CompCount = k.stored;
        load(3, bytes());
        EXPECT_EQ(m.CompDataSet.RecordCount, k.rows) << k.stored;
    }
    // After the last load, with CompCount 5, records run from 0 to 4, so record 5 sets nothing and
    // szName keeps its earlier value.
    m.CompDataSetFirst(5);  // beyond CompCount 5
    EXPECT_EQ(var(m.CompPropertyReport, "szName"), text("'Азот'"));
}
