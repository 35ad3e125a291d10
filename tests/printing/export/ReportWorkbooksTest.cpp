/*
 * Checks the Excel workbooks that registerReportWorkbook and TExcelModule::SaveToExcelXLS write
 * for four report kinds: measurement, calibration, accuracy and reference data. The builders below
 * fill the exchange records the way a measurement program hands them over, with decimal commas,
 * flags and odd counts. The fixture's build saves one workbook and dumps it through xlrdDump;
 * cellsOf and rowsWithCells turn that dump into cells by position and into lists of used rows.
 * Most tests pin the exact rows that hold cells, the text and look of chosen cells, and the merged
 * ranges. The full-workbook tests also compare the CSV that libreOfficeCsv reads back from
 * lastPath, so they must call build first.
 */
#include "printing/export/ReportWorkbooks.h"
#include "tests/printing/xls/WorkbookFixture.h"

#include "base/DayDate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

using namespace printing;
using namespace printingtest;
using ::testing::ElementsAre;

namespace {

// Component names in the order the row builders use: builder row i gets its name through
// componentName, and componentsReport pairs each name with the formula at the same index.
const char* const kNames[7] = {"Неон", "Водород", "Кислород", "Азот", "Метан", "Оксид углерода", "Диоксид углерода"};

// Repeats the seven names for longer tables, adding a round number. For i = 9 it gives kNames[2]
// plus " 2", because 9 % 7 = 2 and 9 / 7 + 1 = 2. Indices 0..6 keep the bare name, and only
// non-negative i is passed here.
std::string componentName(int i) {
    return i < 7 ? kNames[i] : std::string(kNames[i % 7]) + " " + std::to_string(i / 7 + 1);
}

// Day count of a moment in March 2021, encoded by base::encodeDateTime from a start of 0. The
// builders' chromatogram dates come from here and show in the CSV as 05.03.2021 and 08:00:01 and
// the like.
double dayCount(int day, int hour, int minute, int second) {
    double d = 0;
    base::encodeDateTime(base::DateTimeParts{2021, 3, day, hour, minute, second, 0}, d);
    return d;
}

// A measurement job as the measurement program hands it over: three chromatograms, values
// with the decimal comma, the divergence of row 1 and the concentration of row 0 failed.
CalcReportData calcReport(int rows) {
    CalcReportData r;
    exchange::INFORM_REPORT_CALC& b = r.block;
    // Shown in the first row of every sheet's CSV, next to the program name.
    b.VersionProgram = "1.2.0.3";
    b.ChromCount = 3;
    b.ChromFileNames = {"C:\\Хроматограммы\\Канал1\\проба 1.chr", "C:\\Хроматограммы\\Канал1\\проба 2.chr",
                        "C:\\Хроматограммы\\Канал1\\проба 3.chr"};
    // The three dates fall on two days, and the last is one second before midnight, so both the
    // date and the time columns are exercised.
    b.ChromDates = {dayCount(5, 8, 0, 1), dayCount(5, 8, 30, 0), dayCount(6, 23, 59, 59)};
    b.Comment = "Баллон № 7";
    b.RowCount = rows;
    b.ResultText = "Результаты измерений удовлетворительные";
    b.Operator = "Иванов И.И.";
    b.SampleLine = "Проба: гелий марки 6.0";
    // Asks for the source-data table on the first sheet: its title at row 15, its header at 16 and
    // one row per job row from 17.
    b.PrintSourceData = true;
    for (int i = 0; i < rows; ++i) {
        exchange::INFORM_CALC_ROW row;
        row.CompName = componentName(i);
        // Row i carries ConcBegin "1,1" followed by i % 10 and Conc "12,34" followed by i % 10. So
        // row 0 reads 1.1 and 12.34, and row 6 reads 1.16 and 12.346, which lets each row be told
        // apart in the sheets.
        row.ConcBegin = {"1,1" + std::to_string(i % 10), "1,2", "1,3"};
        row.Conc = "12,34" + std::to_string(i % 10);
        row.ExpandError = "±0,12";
        row.Divergence = "1,5";
        row.NormDivergence = "5,0";
        // Row 0 is flagged out of range and row 1 over its norm. The tests expect the red look at
        // row 5 column 2 and at row 6 column 4 of the second sheet.
        row.ConcOutOfRange = i == 0;
        row.DivergenceOverNorm = i == 1;
        r.rows.push_back(row);
    }
    return r;
}

GradReportData gradReport(int rows) {
    GradReportData r;
    exchange::INFORM_REPORT_GRAD& b = r.block;
    b.VersionProgram = "1.2.0.3";
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 4; ++i) {
            b.MixFileNames[m][i] =
                "C:\\Градуировка\\ГС" + std::to_string(m + 1) + "\\г" + std::to_string(i + 1) + ".chr";
            b.MixDates[m][i] = dayCount(10 + m, 9, i, 0);
        }
    b.Comment = "Смеси 2021 года";
    b.RowCount = rows;
    b.ResultText = "Градуировка признана стабильной";
    b.Operator = "Петров П.П.";
    for (int i = 0; i < rows; ++i) {
        exchange::INFORM_GRAD_ROW row;
        row.CompName = componentName(i);
        // The same three area texts on every row, written with a comma, with a point and with no
        // separator; the workbook shows them as 100.5, 200.25 and 300.0.
        row.Area = {"100,5", "200.25", "300"};
        // Row 2 flags its second area and row 3 its third relative SKO. With the area rows
        // starting at 34 and the SKO rows at 42, they are expected red at row 36 column 4 and row
        // 45 column 5.
        row.AreaFlag = {false, i == 2, false};
        row.RelSKO = {"0,5", "0,6", "7,1"};
        row.SKOFlag = {false, false, i == 3};
        row.NormSKO = "5,0";
        r.rows.push_back(row);
    }
    return r;
}

// An accuracy job with paths in slash form and a failed result with details, so the result
// sentence is expected red and the details plain. Row 4 diverges over its norm (11.5 against 10),
// and row 5 is out of range.
AccuracyReportData accuracyReport(int rows) {
    AccuracyReportData r;
    exchange::INFORM_REPORT_ACCURACY& b = r.block;
    b.VersionProgram = "1.2.0.3";
    b.ChromFileNames = {"/data/Точность/т1.chr", "/data/Точность/т2.chr", "/data/Точность/т3.chr"};
    b.ChromDates = {dayCount(7, 10, 0, 0), dayCount(7, 11, 0, 0), dayCount(7, 12, 0, 0)};
    b.RowCount = rows;
    b.ResultText = "Точность измерений неудовлетворительна";
    b.ResultDetails = "Расхождение превышает норматив";
    b.ResultFailed = true;
    b.Operator = "Сидоров С.С.";
    b.PrintSourceData = true;  // the accuracy workbook has no source-data table all the same
    for (int i = 0; i < rows; ++i) {
        exchange::INFORM_ACCURACY_ROW row;
        row.CompName = componentName(i);
        row.ConcBegin = {"9", "9", "9"};
        row.Conc = "10,2";
        row.Divergence = i == 4 ? "11,5" : "2";
        row.NormDivergence = "10";
        row.DivergenceOverNorm = i == 4;
        row.ConcOutOfRange = i == 5;
        row.ConcControl = "10,0";
        r.rows.push_back(row);
    }
    return r;
}

// Reference data of seven components; the fourth has an empty synonym. MixConc[m][i] = (m + 1) *
// 10 + i / 4, so mixture 0 of component 0 is 10, mixture 3 of it is 40, and mixtures 1 and 2 of
// component 6 are 21.5 and 31.5. In the sheet each value sits at row 7 + i, column 4 + m.
exchange::INFORM_REPORT_COMPONENTS componentsReport() {
    exchange::INFORM_REPORT_COMPONENTS r;
    r.VersionProgram = "1.2.0.3";
    r.CompCount = 7;
    const char* formulas[7] = {"Ne", "H2", "O2", "N2", "CH4", "CO", "CO2"};
    for (std::size_t i = 0; i < 7; ++i) {
        r.Components[i].Name = kNames[i];
        r.Components[i].Formula = formulas[i];
        r.Synonyms[i] = i == 3 ? "" : "Син " + std::string(kNames[i]);
        for (std::size_t m = 0; m < 4; ++m)
            r.MixConc[m][i] = (m + 1) * 10.0 + static_cast<double>(i) / 4;
    }
    return r;
}

using CellKey = std::tuple<int, int, int>;  // sheet, row, column

// The cells of a dump by position: "<type> <value> | <look>".
std::map<CellKey, std::string> cellsOf(const std::vector<std::string>& dump) {
    // A cell line of the dump reads "cell <sheet> <row> <column> <rest>". substr(5) drops "cell ",
    // the three numbers are read, get() drops the one separator, and getline keeps the rest with
    // its inner blanks. A second line for the same position would replace the first in the map.
    std::map<CellKey, std::string> cells;
    for (const std::string& line : linesStartingWith(dump, "cell ")) {
        std::istringstream in(line.substr(5));
        int s, r, c;
        in >> s >> r >> c;
        in.get();
        std::string rest;
        std::getline(in, rest);
        cells[{s, r, c}] = rest;
    }
    return cells;
}

// Rows of a sheet that hold at least one cell.
std::vector<int> rowsWithCells(const std::map<CellKey, std::string>& cells, int sheet) {
    // The set sorts the rows and drops duplicates, so the result is ascending with each row once,
    // ready to compare with lists built from range and concat.
    std::set<int> rows;
    for (const auto& [key, value] : cells)
        if (std::get<0>(key) == sheet) rows.insert(std::get<1>(key));
    return {rows.begin(), rows.end()};
}

// Inclusive at both ends: range(5, 8) is {5, 6, 7, 8}, and first > last gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The dump line of a merge inside one row: the row is given as both first and last row, followed
// by the first and last columns.
std::string merge(int sheet, int row, int firstColumn, int lastColumn) {
    return "merge " + std::to_string(sheet) + " " + std::to_string(row) + " " + std::to_string(row) + " " +
           std::to_string(firstColumn) + " " + std::to_string(lastColumn);
}

// The expected rest of a cell line as cellsOf keeps it. blank has an empty value, which is why two
// spaces come before the bar.
std::string text(const std::string& value, const char* look) { return "text " + value + " | " + look; }
std::string number(const std::string& value, const char* look) { return "number " + value + " | " + look; }
std::string blank(const char* look) { return std::string("blank  | ") + look; }

class ReportWorkbooksTest : public WorkbookFixture {
protected:
    // Registers the report in a fresh module, saves it under the kind of its type and returns the
    // dump. EXPECT_TRUE lets the test go on to the dump after a failed save and shows the module's
    // error. lastPath keeps the file for libreOfficeCsv.
    template <typename Report>
    std::vector<std::string> build(const Report& report, const std::string& name) {
        TExcelModule m;
        registerReportWorkbook(m, report);
        lastPath = dir.file(name + ".xls");
        EXPECT_TRUE(m.SaveToExcelXLS(lastPath, kindOf(report))) << m.errorString();
        return xlrdDump(lastPath);
    }
    // The kinds 0..3 that SaveToExcelXLS takes: measurement, calibration, accuracy and reference
    // data. Overloading picks the kind from the report's type.
    static int kindOf(const CalcReportData&) { return 0; }
    static int kindOf(const GradReportData&) { return 1; }
    static int kindOf(const AccuracyReportData&) { return 2; }
    static int kindOf(const exchange::INFORM_REPORT_COMPONENTS&) { return 3; }

    std::string lastPath;
};

}  // namespace

TEST_F(ReportWorkbooksTest, MeasurementWorkbook) {
    const auto dump = build(calcReport(7), "calc");
    const auto cells = cellsOf(dump);
    // With seven rows, the first sheet holds the head, a chromatogram header at 5 with three rows
    // at 6..8, the sample line at 10, the comment title and text at 12 and 13, and the source data
    // at 15..23.
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Лист1", "sheet 1 Расчет"));

    // First sheet: head, chromatograms, sample line, comment, source data.
    EXPECT_EQ(rowsWithCells(cells, 0), concat({{0, 2, 4}, range(5, 8), {10, 12, 13}, range(15, 23)}));
    EXPECT_EQ(cells.at({0, 10, 0}), text("Проба: гелий марки 6.0", kTextLine));
    EXPECT_EQ(cells.at({0, 12, 0}), text("Комментарии:", kTitleFont));
    EXPECT_EQ(cells.at({0, 13, 0}), text("Баллон № 7", kTextLine));
    EXPECT_EQ(cells.at({0, 15, 0}), text("Исходные данные", kTitleFont));
    EXPECT_EQ(cells.at({0, 16, 0}), text("Название", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 16, 4}), text("Концентрация 3", kTitleCenterFont));
    // Source rows start at 17. Columns 0 and 1 are merged for the name, so the values start at
    // column 2.
    EXPECT_EQ(cells.at({0, 17, 0}), text("Неон", kNoFormat));
    // Row 0's "1,10" reads 1.1; row 6, at sheet row 23, has "1,16", which reads 1.16.
    EXPECT_EQ(cells.at({0, 17, 2}), number("1.1", kValueFont));
    EXPECT_EQ(cells.at({0, 23, 0}), text("Диоксид углерода", kNoFormat));
    EXPECT_EQ(cells.at({0, 23, 2}), number("1.16", kValueFont));
    EXPECT_EQ(cells.at({0, 23, 4}), number("1.3", kValueFont));
    const auto merges = linesStartingWith(dump, "merge 0");
    for (const std::string& m : {merge(0, 10, 0, 7), merge(0, 12, 0, 7), merge(0, 13, 0, 7), merge(0, 15, 0, 7),
                                 merge(0, 16, 0, 1), merge(0, 17, 0, 1), merge(0, 23, 0, 1)})
        EXPECT_THAT(merges, ::testing::Contains(m));

    // Second sheet: results, table, result sentence, operator.
    EXPECT_EQ(rowsWithCells(cells, 1), concat({{2, 4}, range(5, 11), {13, 15}}));
    // Second sheet: the title at 2, the header at 4 and rows 5..11. The result sentence sits two
    // rows below the last table row, at 13, and the operator two rows below that.
    EXPECT_EQ(cells.at({1, 2, 0}), text("Результаты контроля", kTitleFont));
    EXPECT_EQ(cells.at({1, 4, 0}), text("Компонент", kTitleCenterFont));
    EXPECT_EQ(cells.at({1, 4, 3}), text("Расширенная абс. неопределенность, %", kTitleCenterFont));
    EXPECT_EQ(cells.at({1, 4, 5}), text("Норматив относительного расхождения, %", kTitleCenterFont));
    EXPECT_EQ(cells.at({1, 5, 2}), number("12.34", kRedFont));   // concentration outside its ranges
    EXPECT_EQ(cells.at({1, 5, 3}), number("0.12", kValueFont));  // "±0,12"
    EXPECT_EQ(cells.at({1, 5, 4}), number("1.5", kValueFont));
    // Conc "12,341" of row 1. The dump writes whole numbers with ".0" (5.0), while the CSV below
    // writes them bare (5).
    EXPECT_EQ(cells.at({1, 6, 2}), number("12.341", kValueFont));
    EXPECT_EQ(cells.at({1, 6, 4}), number("1.5", kRedFont));  // divergence over its norm
    EXPECT_EQ(cells.at({1, 6, 5}), number("5.0", kValueFont));
    EXPECT_EQ(cells.at({1, 13, 0}), text("Результаты измерений удовлетворительные", kTextLine));
    EXPECT_EQ(cells.at({1, 15, 0}), text("Оператор: Иванов И.И.", kNoFormat));
    // Every table row merges columns 0 and 1 as the header does, and the title, result and
    // operator rows span columns 0..5. The list is compared whole and in order, so an extra merge
    // also fails.
    std::vector<std::string> sheet1Merges = {merge(1, 2, 0, 5), merge(1, 4, 0, 1)};
    for (int r = 5; r <= 11; ++r)
        sheet1Merges.push_back(merge(1, r, 0, 1));
    sheet1Merges.push_back(merge(1, 13, 0, 5));
    sheet1Merges.push_back(merge(1, 15, 0, 5));
    EXPECT_EQ(linesStartingWith(dump, "merge 1"), sheet1Merges);
    EXPECT_THAT(linesStartingWith(dump, "colwidth 1"),
                ElementsAre("colwidth 1 0 1280", "colwidth 1 1 6400", "colwidth 1 2 3840", "colwidth 1 3 5120",
                            "colwidth 1 4 5120", "colwidth 1 5 5120", "colwidth 1 6 5120", "colwidth 1 7 4096",
                            "colwidth 1 8 4096"));

    // LibreOffice shows the numbers in its own (English) locale.
    const auto csv = libreOfficeCsv(lastPath, dir.path());
    // The CSV gives every row as many fields as the widest row and keeps empty rows in place, so
    // the row numbers above can be read off by counting lines from 0.
    EXPECT_EQ(csv.at("Лист1"), R"(VentrixDravik 1.2.0.3,,01.07.2021 09:05:03,,,
,,,,,
Контроль измерений по МВИ № 1 - 08,,,,,
,,,,,
Путь:,C:\Хроматограммы\Канал1\,,,,
№,Хроматограммы,,,Дата,Время
1,проба 1.chr,,,05.03.2021,08:00:01
2,проба 2.chr,,,05.03.2021,08:30:00
3,проба 3.chr,,,06.03.2021,23:59:59
,,,,,
Проба: гелий марки 6.0,,,,,
,,,,,
Комментарии:,,,,,
Баллон № 7,,,,,
,,,,,
Исходные данные,,,,,
Название,,Концентрация 1,Концентрация 2,Концентрация 3,
Неон,,1.1,1.2,1.3,
Водород,,1.11,1.2,1.3,
Кислород,,1.12,1.2,1.3,
Азот,,1.13,1.2,1.3,
Метан,,1.14,1.2,1.3,
Оксид углерода,,1.15,1.2,1.3,
Диоксид углерода,,1.16,1.2,1.3,
)");
    // Header texts that contain a comma come quoted, and 12.340 and 5.0 show as 12.34 and 5.
    EXPECT_EQ(csv.at("Расчет"), R"(,,,,,
,,,,,
Результаты контроля,,,,,
,,,,,
Компонент,,"Концентрация, объем. ppm","Расширенная абс. неопределенность, %","Относительное расхождение, %","Норматив относительного расхождения, %"
Неон,,12.34,0.12,1.5,5
Водород,,12.341,0.12,1.5,5
Кислород,,12.342,0.12,1.5,5
Азот,,12.343,0.12,1.5,5
Метан,,12.344,0.12,1.5,5
Оксид углерода,,12.345,0.12,1.5,5
Диоксид углерода,,12.346,0.12,1.5,5
,,,,,
Результаты измерений удовлетворительные,,,,,
,,,,,
Оператор: Иванов И.И.,,,,,
)");
}

// Each case changes one part of a seven-row job and lists the rows that hold cells on both sheets.
// The loop also checks that the last of the second sheet's rows holds the operator line.
TEST_F(ReportWorkbooksTest, MeasurementLayoutByContent) {
    struct Case {
        std::string name;
        CalcReportData report;
        std::vector<int> sheet0, sheet1;
    };
    std::vector<Case> cases;
    {
        // No sample line and no source data: the comment ends the first sheet.
        CalcReportData r = calcReport(7);
        // A sample line of blanks counts as none. With the source data also off, the comment title
        // and text move up to rows 10 and 11.
        r.block.SampleLine = " \t ";
        r.block.PrintSourceData = false;
        cases.push_back({"no sample line", r, {0, 2, 4, 5, 6, 7, 8, 10, 11}, concat({{2, 4}, range(5, 11), {13, 15}})});
    }
    {
        // A comment of blanks is left out; no result sentence; details of two lines.
        CalcReportData r = calcReport(7);
        r.block.Comment = "  \r\n ";
        r.block.ResultText = "";
        // Without a result sentence, the two detail lines take rows 13 and 14, and the operator
        // follows at 16. The first sheet's sample line stays at 10 and the source data moves up to
        // 12..20.
        r.block.ResultDetails = "Расхождение в норме\r\nСм. протокол";
        cases.push_back({"blank comment", r, concat({{0, 2, 4}, range(5, 8), {10}, range(12, 20)}),
                         concat({{2, 4}, range(5, 11), {13, 14, 16}})});
    }
    {
        // No rows: the table keeps its header at 4, the result sentence moves to 6 and the
        // operator to 8. The first sheet keeps only the source-data title and header, at 15 and
        // 16.
        CalcReportData r = calcReport(0);
        cases.push_back({"no rows", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13, 15, 16}}), {2, 4, 6, 8}});
    }
    {
        // Twenty rows fill 5..24, followed by the result at 26, the details at 27 and the operator
        // at 29. The first sheet's source rows run 17..36, and componentName starts repeating
        // names from row 7.
        CalcReportData r = calcReport(20);
        r.block.ResultDetails = "Подробности";
        cases.push_back({"twenty rows", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13}, range(15, 36)}),
                         concat({{2, 4}, range(5, 24), {26, 27, 29}})});
    }
    {
        // One chromatogram: one table row, and the rest of the sheet moves up by two.
        CalcReportData r = calcReport(7);
        r.block.ChromCount = 1;
        cases.push_back({"one chromatogram", r, concat({{0, 2, 4, 5, 6}, {8, 10, 11}, range(13, 21)}),
                         concat({{2, 4}, range(5, 11), {13, 15}})});
    }
    {
        // A count beyond the record's three slots shows three chromatograms.
        CalcReportData r = calcReport(7);
        r.block.ChromCount = 200;
        cases.push_back({"chromatogram count 200", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13}, range(15, 23)}),
                         concat({{2, 4}, range(5, 11), {13, 15}})});
    }
    {
        // RowCount names more rows than the job carries: only those carried are shown.
        CalcReportData r = calcReport(3);
        r.block.RowCount = 5;
        cases.push_back({"RowCount above the rows", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13}, range(15, 19)}),
                         concat({{2, 4}, range(5, 7), {9, 11}})});
    }
    {
        CalcReportData r = calcReport(3);
        // A negative count shows no rows, the same layout as a job with none.
        r.block.RowCount = -1;
        cases.push_back({"negative RowCount", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13, 15, 16}}), {2, 4, 6, 8}});
    }
    {
        // 101 rows give 100 table rows (5..104) and 100 source rows (17..116), so both tables stop
        // at 100.
        CalcReportData r = calcReport(101);
        cases.push_back({"RowCount above 100", r, concat({{0, 2, 4}, range(5, 8), {10, 12, 13}, range(15, 116)}),
                         concat({{2, 4}, range(5, 104), {106, 108}})});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = cellsOf(build(c.report, "calc"));
        EXPECT_EQ(rowsWithCells(cells, 0), c.sheet0);
        EXPECT_EQ(rowsWithCells(cells, 1), c.sheet1);
        // Holds only because the operator is the last row with cells in every case.
        const int operatorRow = c.sheet1.back();
        EXPECT_EQ(cells.at({1, operatorRow, 0}), text("Оператор: Иванов И.И.", kNoFormat));
    }
}

// One row: the table row is at 5 and the result sentence at 7, in the red look because the result
// failed. The details at 8 keep the plain look, and the operator is at 10.
TEST_F(ReportWorkbooksTest, MeasurementDetailsAreNeverRed) {
    CalcReportData r = calcReport(1);
    r.block.ResultFailed = true;
    r.block.ResultDetails = "Подробности";
    const auto cells = cellsOf(build(r, "failed"));
    EXPECT_EQ(cells.at({1, 7, 0}), text("Результаты измерений удовлетворительные", kRedTextLine));
    EXPECT_EQ(cells.at({1, 8, 0}), text("Подробности", kTextLine));
    EXPECT_EQ(cells.at({1, 10, 0}), text("Оператор: Иванов И.И.", kNoFormat));
}

// One sheet: title rows 0 and 1, the path at 3, then for each mixture a title, a header and four
// chromatogram rows, eight rows apart (titles at 5, 13, 21). The comment is at 29 and 30, the
// results title at 32, the area table at 33..40, the SKO table at 41..48, the result at 50 and the
// operator at 53.
TEST_F(ReportWorkbooksTest, CalibrationWorkbook) {
    const auto dump = build(gradReport(7), "grad");
    const auto cells = cellsOf(dump);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Лист1"));
    EXPECT_EQ(rowsWithCells(cells, 0), concat({{0, 1, 3, 5, 7},
                                               range(8, 11),
                                               {13, 15},
                                               range(16, 19),
                                               {21, 23},
                                               range(24, 27),
                                               {29, 30},
                                               range(32, 48),
                                               {50, 53}}));
    // A single path row, holding mixture 1's folder with its trailing separator; the file names
    // stand alone in column 1.
    EXPECT_EQ(cells.at({0, 3, 1}), text("C:\\Градуировка\\ГС1\\", kNoFormat));
    EXPECT_EQ(cells.at({0, 5, 0}), text("Градуировочная смесь 1", kTitleFont));
    EXPECT_EQ(cells.at({0, 13, 0}), text("Градуировочная смесь 2", kTitleFont));
    EXPECT_EQ(cells.at({0, 21, 0}), text("Градуировочная смесь 3", kTitleFont));
    EXPECT_EQ(cells.at({0, 23, 1}), text("Хроматограммы", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 27, 1}), text("г4.chr", kNoFormat));
    EXPECT_EQ(cells.at({0, 27, 4}), text("12.03.2021", kValueFont));
    EXPECT_EQ(cells.at({0, 27, 5}), text("09:03:00", kValueFont));
    EXPECT_EQ(cells.at({0, 29, 0}), text("Комментарий:", kTextLine));
    EXPECT_EQ(cells.at({0, 30, 0}), text("Смеси 2021 года", kTextLine));
    EXPECT_EQ(cells.at({0, 32, 0}), text("Результаты контроля", kTextLine));
    EXPECT_EQ(cells.at({0, 33, 0}), text("Компонент", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 33, 5}), text("Сред.площадь 3, мв*мин", kTitleCenterFont));
    // The area table has no norm column: its header ends at column 5, while the SKO header at 41
    // reaches column 6.
    EXPECT_EQ(cells.count({0, 33, 6}), 0u);
    EXPECT_EQ(cells.at({0, 34, 0}), text("Неон", kNoFormat));
    EXPECT_EQ(cells.at({0, 34, 3}), number("100.5", kValueFont));
    EXPECT_EQ(cells.at({0, 34, 4}), number("200.25", kValueFont));
    EXPECT_EQ(cells.at({0, 34, 5}), number("300.0", kValueFont));
    EXPECT_EQ(cells.at({0, 36, 4}), number("200.25", kRedFont));  // AreaFlag2 of row 2
    EXPECT_EQ(cells.at({0, 41, 0}), text("Компонент", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 41, 6}), text("Норматив относительного СКО, %", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 42, 3}), number("0.5", kValueFont));
    EXPECT_EQ(cells.at({0, 45, 5}), number("7.1", kRedFont));  // SKOFlag3 of row 3
    EXPECT_EQ(cells.at({0, 48, 0}), text("Диоксид углерода", kNoFormat));
    EXPECT_EQ(cells.at({0, 48, 6}), number("5.0", kValueFont));
    EXPECT_EQ(cells.at({0, 50, 0}), text("Градуировка признана стабильной", kTextLine));
    EXPECT_EQ(cells.at({0, 53, 0}), text("Оператор: Петров П.П.", kNoFormat));
    // Rows 28, 31 and 49 are merged across columns 0..6 with no cell in them; each chromatogram
    // name merges columns 1..3.
    const auto merges = linesStartingWith(dump, "merge");
    for (const std::string& m : {merge(0, 5, 0, 6), merge(0, 7, 1, 3), merge(0, 27, 1, 3), merge(0, 28, 0, 6),
                                 merge(0, 29, 0, 6), merge(0, 31, 0, 6), merge(0, 32, 0, 6), merge(0, 33, 0, 2),
                                 merge(0, 48, 0, 2), merge(0, 49, 0, 6), merge(0, 50, 0, 6), merge(0, 53, 0, 6)})
        EXPECT_THAT(merges, ::testing::Contains(m));
    EXPECT_THAT(merges, ::testing::Not(::testing::Contains(merge(0, 1, 0, 6))));  // the title is not merged

    const auto csv = libreOfficeCsv(lastPath, dir.path());
    // Rows 51 and 52 stay empty between the result sentence and the operator, and each mixture
    // block repeats its own table header.
    EXPECT_EQ(csv.at("Лист1"), R"(VentrixDravik 1.2.0.3,,01.07.2021 09:05:03,,,,
Контроль градуировки по МВИ № 1 - 08,,,,,,
,,,,,,
Путь:,C:\Градуировка\ГС1\,,,,,
,,,,,,
Градуировочная смесь 1,,,,,,
,,,,,,
№,Хроматограммы,,,Дата,Время,
1,г1.chr,,,10.03.2021,09:00:00,
2,г2.chr,,,10.03.2021,09:01:00,
3,г3.chr,,,10.03.2021,09:02:00,
4,г4.chr,,,10.03.2021,09:03:00,
,,,,,,
Градуировочная смесь 2,,,,,,
,,,,,,
№,Хроматограммы,,,Дата,Время,
1,г1.chr,,,11.03.2021,09:00:00,
2,г2.chr,,,11.03.2021,09:01:00,
3,г3.chr,,,11.03.2021,09:02:00,
4,г4.chr,,,11.03.2021,09:03:00,
,,,,,,
Градуировочная смесь 3,,,,,,
,,,,,,
№,Хроматограммы,,,Дата,Время,
1,г1.chr,,,12.03.2021,09:00:00,
2,г2.chr,,,12.03.2021,09:01:00,
3,г3.chr,,,12.03.2021,09:02:00,
4,г4.chr,,,12.03.2021,09:03:00,
,,,,,,
Комментарий:,,,,,,
Смеси 2021 года,,,,,,
,,,,,,
Результаты контроля,,,,,,
Компонент,,,"Сред.площадь 1, мв*мин","Сред.площадь 2, мв*мин","Сред.площадь 3, мв*мин",
Неон,,,100.5,200.25,300,
Водород,,,100.5,200.25,300,
Кислород,,,100.5,200.25,300,
Азот,,,100.5,200.25,300,
Метан,,,100.5,200.25,300,
Оксид углерода,,,100.5,200.25,300,
Диоксид углерода,,,100.5,200.25,300,
Компонент,,,"Относительное СКО 1, %","Относительное СКО 2, %","Относительное СКО 3, %","Норматив относительного СКО, %"
Неон,,,0.5,0.6,7.1,5
Водород,,,0.5,0.6,7.1,5
Кислород,,,0.5,0.6,7.1,5
Азот,,,0.5,0.6,7.1,5
Метан,,,0.5,0.6,7.1,5
Оксид углерода,,,0.5,0.6,7.1,5
Диоксид углерода,,,0.5,0.6,7.1,5
,,,,,,
Градуировка признана стабильной,,,,,,
,,,,,,
,,,,,,
Оператор: Петров П.П.,,,,,,
)");
}

// Rows up to 27 do not change with content, so each case lists only the rows from 28 on, plus the
// full-width merged rows that must exist without cells.
TEST_F(ReportWorkbooksTest, CalibrationLayoutByContent) {
    const std::vector<int> mixtures =
        concat({{0, 1, 3, 5, 7}, range(8, 11), {13, 15}, range(16, 19), {21, 23}, range(24, 27)});
    struct Case {
        std::string name;
        GradReportData report;
        std::vector<int> rows;         // from row 28 on
        std::vector<int> emptyMerged;  // full-width merged rows without a cell
    };
    std::vector<Case> cases;
    {
        // An empty comment drops its title, its text and the merged row after them, so the results
        // title moves from 32 to 29. The result text of a blank and a line break is left out, and
        // the operator comes two rows after the last SKO row.
        GradReportData r = gradReport(7);
        r.block.Comment = "";
        r.block.ResultText = " \r\n";
        cases.push_back(
            {"no comment, no sentence", r, concat({{29, 30}, range(31, 37), {38}, range(39, 45), {47}}), {28}});
    }
    {
        // The second table header stands directly below the first.
        GradReportData r = gradReport(0);
        r.block.Comment = "";
        // Area header at 30, SKO header at 31, result sentence at 33, operator at 36.
        cases.push_back({"no rows", r, {29, 30, 31, 33, 36}, {28, 32}});
    }
    {
        // A comment of blanks is written all the same.
        GradReportData r = gradReport(0);
        // The measurement workbook, by contrast, drops a comment of blanks.
        r.block.Comment = "   ";
        r.block.ResultText = "";
        cases.push_back({"comment of blanks", r, {29, 30, 32, 33, 34, 36}, {28, 31}});
    }
    {
        // Area rows 34..53, the SKO header at 54, rows 55..74, a merged empty row at 75, the red
        // result at 76 and the operator at 79.
        GradReportData r = gradReport(20);
        r.block.ResultFailed = true;
        cases.push_back({"twenty rows", r, concat({{29, 30}, range(32, 74), {76, 79}}), {28, 31, 75}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dump = build(c.report, "grad");
        const auto cells = cellsOf(dump);
        EXPECT_EQ(rowsWithCells(cells, 0), concat({mixtures, c.rows}));
        const auto merges = linesStartingWith(dump, "merge");
        for (int row : c.emptyMerged)
            EXPECT_THAT(merges, ::testing::Contains(merge(0, row, 0, 6))) << row;
        EXPECT_EQ(cells.at({0, c.rows.back(), 0}), text("Оператор: Петров П.П.", kNoFormat));
    }
    // The comment of blanks, and the failed result sentence in red.
    EXPECT_EQ(cellsOf(build(cases[2].report, "blanks")).at({0, 30, 0}), text("   ", kTextLine));
    EXPECT_EQ(cellsOf(build(cases[3].report, "failed")).at({0, 76, 0}),
              text("Градуировка признана стабильной", kRedTextLine));
}

// One calibration row: its area row is at 34, and its SKO row is at 36, below the SKO header at
// 35.
TEST_F(ReportWorkbooksTest, NumberTextsOfTheRows) {
    // Texts as the report rows carry them: a blank-padded minus for a value not computed,
    // the plus-minus prefix, both decimal separators, and letters.
    GradReportData r = gradReport(1);
    // No area text reads as a number, so each cell is blank and plain even though all three flags
    // ask for red.
    r.rows[0].Area = {" - ", "-", "abc"};
    r.rows[0].AreaFlag = {true, true, true};
    // "±0.12" reads 0.12, the empty text gives 0.0 and "1,5" gives 1.5; the norm " - " leaves a
    // blank.
    r.rows[0].RelSKO = {"±0.12", "", "1,5"};
    r.rows[0].NormSKO = " - ";
    for (char decimal : {',', '.'}) {
        SCOPED_TRACE(std::string("decimal ") + decimal);
        // Runs under both decimal separators of the locale, so the expected cells are the same
        // whichever is set.
        setLocale(decimal);
        const auto cells = cellsOf(build(r, std::string("numbers") + (decimal == ',' ? "c" : "p")));
        EXPECT_EQ(cells.at({0, 34, 3}), blank(kNoFormat));
        EXPECT_EQ(cells.at({0, 34, 4}), blank(kNoFormat));
        EXPECT_EQ(cells.at({0, 34, 5}), blank(kNoFormat));
        EXPECT_EQ(cells.at({0, 36, 3}), number("0.12", kValueFont));
        EXPECT_EQ(cells.at({0, 36, 4}), number("0.0", kValueFont));
        EXPECT_EQ(cells.at({0, 36, 5}), number("1.5", kValueFont));
        EXPECT_EQ(cells.at({0, 36, 6}), blank(kNoFormat));
    }
}

// Without a sample line or comment, rows 9..11 stay empty. The data title is at 12, the header at
// 14, the seven rows at 15..21, the failed sentence in red at 23, the details at 24 and the
// operator at 26.
TEST_F(ReportWorkbooksTest, AccuracyWorkbook) {
    const auto dump = build(accuracyReport(7), "accuracy");
    const auto cells = cellsOf(dump);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Лист1"));
    EXPECT_EQ(rowsWithCells(cells, 0), concat({{0, 2, 4}, range(5, 8), {12, 14}, range(15, 21), {23, 24, 26}}));
    EXPECT_EQ(cells.at({0, 2, 0}), text("Контроль точности измерений по МВИ № 1 - 08", kBigFont));
    EXPECT_EQ(cells.at({0, 4, 1}), text("/data/Точность/", kNoFormat));
    EXPECT_EQ(cells.at({0, 8, 1}), text("т3.chr", kNoFormat));
    EXPECT_EQ(cells.at({0, 12, 0}), text("Данные точности измерения", kTitleFont));
    EXPECT_EQ(cells.at({0, 14, 0}), text("Компонент", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 14, 4}), text("Норматив отн. расхождения, %", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 14, 5}), text("Концентрация в контрольной смеси,%", kTitleCenterFont));
    EXPECT_EQ(cells.at({0, 15, 2}), number("10.2", kValueFont));
    // "2" is written as the number 2.0, and the norm "10" and the control "10,0" both give 10.0.
    EXPECT_EQ(cells.at({0, 15, 3}), number("2.0", kValueFont));
    EXPECT_EQ(cells.at({0, 15, 4}), number("10.0", kValueFont));
    EXPECT_EQ(cells.at({0, 15, 5}), number("10.0", kValueFont));
    EXPECT_EQ(cells.at({0, 19, 3}), number("11.5", kRedFont));  // divergence over its norm
    EXPECT_EQ(cells.at({0, 19, 2}), number("10.2", kValueFont));
    EXPECT_EQ(cells.at({0, 20, 2}), number("10.2", kRedFont));  // concentration outside its ranges
    EXPECT_EQ(cells.at({0, 20, 3}), number("2.0", kValueFont));
    EXPECT_EQ(cells.at({0, 23, 0}), text("Точность измерений неудовлетворительна", kRedTextLine));
    EXPECT_EQ(cells.at({0, 24, 0}), text("Расхождение превышает норматив", kTextLine));
    EXPECT_EQ(cells.at({0, 26, 0}), text("Оператор: Сидоров С.С.", kNoFormat));
    const auto merges = linesStartingWith(dump, "merge");
    for (const std::string& m : {merge(0, 2, 0, 7), merge(0, 12, 0, 7), merge(0, 14, 0, 1), merge(0, 21, 0, 1),
                                 merge(0, 23, 0, 7), merge(0, 24, 0, 7), merge(0, 26, 0, 7)})
        EXPECT_THAT(merges, ::testing::Contains(m));
    EXPECT_THAT(linesStartingWith(dump, "colwidth"),
                ElementsAre("colwidth 0 0 1280", "colwidth 0 1 4608", "colwidth 0 2 5120", "colwidth 0 3 5120",
                            "colwidth 0 4 4096", "colwidth 0 5 4096", "colwidth 0 6 4096", "colwidth 0 7 4096",
                            "colwidth 0 8 4096"));

    const auto csv = libreOfficeCsv(lastPath, dir.path());
    EXPECT_EQ(csv.at("Лист1"), R"(VentrixDravik 1.2.0.3,,01.07.2021 09:05:03,,,
,,,,,
Контроль точности измерений по МВИ № 1 - 08,,,,,
,,,,,
Путь:,/data/Точность/,,,,
№,Хроматограммы,,,Дата,Время
1,т1.chr,,,07.03.2021,10:00:00
2,т2.chr,,,07.03.2021,11:00:00
3,т3.chr,,,07.03.2021,12:00:00
,,,,,
,,,,,
,,,,,
Данные точности измерения,,,,,
,,,,,
Компонент,,"Концентрация, объем. ppm","Относительное расхождение, %","Норматив отн. расхождения, %","Концентрация в контрольной смеси,%"
Неон,,10.2,2,10,10
Водород,,10.2,2,10,10
Кислород,,10.2,2,10,10
Азот,,10.2,2,10,10
Метан,,10.2,11.5,10,10
Оксид углерода,,10.2,2,10,10
Диоксид углерода,,10.2,2,10,10
,,,,,
Точность измерений неудовлетворительна,,,,,
Расхождение превышает норматив,,,,,
,,,,,
Оператор: Сидоров С.С.,,,,,
)");
}

// Rows 0..8 hold the head and the three chromatograms in every case, so only the rows from 9 on
// are listed.
TEST_F(ReportWorkbooksTest, AccuracyLayoutByContent) {
    struct Case {
        std::string name;
        AccuracyReportData report;
        std::vector<int> rows;  // from row 9 on
    };
    std::vector<Case> cases;
    {
        // With a sample line and a comment, the data title moves from 12 to 16. The control
        // details follow the result details at 42, and the operator is at 44.
        AccuracyReportData r = accuracyReport(20);
        r.block.SampleLine = "Проба: гелий";
        r.block.Comment = "Баллон 12";
        r.block.ControlDetails = "Контрольная смесь № 3";
        cases.push_back({"twenty rows", r, concat({{10, 12, 13, 16, 18}, range(19, 38), {40, 41, 42, 44}})});
    }
    {
        // No rows and no details: header at 14, result sentence at 16, operator at 18.
        AccuracyReportData r = accuracyReport(0);
        r.block.ResultDetails = "";
        cases.push_back({"no rows", r, {12, 14, 16, 18}});
    }
    {
        // Only the control details: not red even when the result failed.
        AccuracyReportData r = accuracyReport(0);
        // A result text of a single tab counts as none, so the control details take the sentence
        // row, 16.
        r.block.ResultText = "\t";
        r.block.ResultDetails = "";
        r.block.ControlDetails = "Контрольная смесь № 3";
        cases.push_back({"control details only", r, {12, 14, 16, 18}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = cellsOf(build(c.report, "accuracy"));
        EXPECT_EQ(rowsWithCells(cells, 0), concat({{0, 2, 4}, range(5, 8), c.rows}));
        EXPECT_EQ(cells.at({0, c.rows.back(), 0}), text("Оператор: Сидоров С.С.", kNoFormat));
    }
    const auto cells = cellsOf(build(cases[0].report, "details"));
    EXPECT_EQ(cells.at({0, 10, 0}), text("Проба: гелий", kTextLine));
    EXPECT_EQ(cells.at({0, 12, 0}), text("Комментарии:", kTitleFont));
    EXPECT_EQ(cells.at({0, 13, 0}), text("Баллон 12", kTextLine));
    EXPECT_EQ(cells.at({0, 42, 0}), text("Контрольная смесь № 3", kTextLine));
    EXPECT_EQ(cellsOf(build(cases[2].report, "control")).at({0, 16, 0}), text("Контрольная смесь № 3", kTextLine));
}

// Row 0 is the head and row 2 the title. The header spans rows 4 and 5, row 6 is blank, and each
// component has a row at 7..13 with its number from 1 as a number in column 0.
TEST_F(ReportWorkbooksTest, ReferenceDataWorkbook) {
    const auto dump = build(componentsReport(), "components");
    const auto cells = cellsOf(dump);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Компоненты"));
    EXPECT_EQ(rowsWithCells(cells, 0), concat({{0, 2, 4, 5}, range(7, 13)}));
    EXPECT_EQ(cells.at({0, 2, 0}), text("Исходные данные", kBigFont));
    EXPECT_EQ(cells.at({0, 4, 4}), text("Концентрация, объем. ppm", kTitleCenterFont));
    const char* header[8] = {"№",
                             "Наименование",
                             "Синоним",
                             "Формула",
                             "Градуир.смесь 1",
                             "Градуир.смесь 2",
                             "Градуир.смесь 3",
                             "Контрольная смесь"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cells.at({0, 5, c}), text(header[c], kTitleCenterFont)) << c;
    EXPECT_EQ(cells.at({0, 7, 0}), number("1.0", kNoFormat));
    EXPECT_EQ(cells.at({0, 7, 1}), text("Неон", kNoFormat));
    EXPECT_EQ(cells.at({0, 7, 2}), text("Син Неон", kNoFormat));
    EXPECT_EQ(cells.at({0, 7, 3}), text("Ne", kNoFormat));
    EXPECT_EQ(cells.at({0, 7, 4}), number("10.0", kValueFont));
    EXPECT_EQ(cells.at({0, 7, 7}), number("40.0", kValueFont));
    EXPECT_EQ(cells.at({0, 13, 0}), number("7.0", kNoFormat));
    EXPECT_EQ(cells.at({0, 13, 1}), text("Диоксид углерода", kNoFormat));
    EXPECT_EQ(cells.at({0, 13, 3}), text("CO2", kNoFormat));
    EXPECT_EQ(cells.at({0, 13, 5}), number("21.5", kValueFont));
    EXPECT_EQ(cells.at({0, 13, 6}), number("31.5", kValueFont));
    // Exactly three merges: two in the head row and the concentration caption over columns 4..7.
    EXPECT_THAT(linesStartingWith(dump, "merge"), ElementsAre(merge(0, 0, 0, 1), merge(0, 0, 2, 4), merge(0, 4, 4, 7)));
    const auto widths = linesStartingWith(dump, "colwidth");
    // The widths are counted, and only three of the 19 are compared by value.
    ASSERT_EQ(widths.size(), 19u);
    EXPECT_EQ(widths[1], "colwidth 0 1 6912");
    EXPECT_EQ(widths[2], "colwidth 0 2 6912");
    EXPECT_EQ(widths[3], "colwidth 0 3 4096");

    const auto csv = libreOfficeCsv(lastPath, dir.path());
    EXPECT_EQ(csv.at("Компоненты"), R"(VentrixDravik 1.2.0.3,,01.07.2021 09:05:03,,,,,
,,,,,,,
Исходные данные,,,,,,,
,,,,,,,
,,,,"Концентрация, объем. ppm",,,
№,Наименование,Синоним,Формула,Градуир.смесь 1,Градуир.смесь 2,Градуир.смесь 3,Контрольная смесь
,,,,,,,
1,Неон,Син Неон,Ne,10,20,30,40
2,Водород,Син Водород,H2,10.25,20.25,30.25,40.25
3,Кислород,Син Кислород,O2,10.5,20.5,30.5,40.5
4,Азот,,N2,10.75,20.75,30.75,40.75
5,Метан,Син Метан,CH4,11,21,31,41
6,Оксид углерода,Син Оксид углерода,CO,11.25,21.25,31.25,41.25
7,Диоксид углерода,Син Диоксид углерода,CO2,11.5,21.5,31.5,41.5
)");
}

// Counts of zero or below show no component rows. Counts above seven, checked with 8 and 1000000,
// show the same seven rows as a count of 7.
TEST_F(ReportWorkbooksTest, ReferenceDataCounts) {
    struct Case {
        std::int32_t compCount;
        std::vector<int> rows;
    };
    const Case cases[] = {{0, {0, 2, 4, 5}},
                          {-3, {0, 2, 4, 5}},
                          {1, {0, 2, 4, 5, 7}},
                          {8, concat({{0, 2, 4, 5}, range(7, 13)})},
                          {1000000, concat({{0, 2, 4, 5}, range(7, 13)})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compCount);
        exchange::INFORM_REPORT_COMPONENTS r = componentsReport();
        r.CompCount = c.compCount;
        EXPECT_EQ(rowsWithCells(cellsOf(build(r, "count")), 0), c.rows);
    }
}

// NaN for mixture 0 of component 0 lands at row 7 column 4, and infinity for mixture 3 of
// component 1 at row 8 column 7; both become plain blank cells. The small negative value at row 9
// column 6 keeps all its digits.
TEST_F(ReportWorkbooksTest, ReferenceDataValuesTheSheetCannotHold) {
    exchange::INFORM_REPORT_COMPONENTS r = componentsReport();
    r.MixConc[0][0] = std::numeric_limits<double>::quiet_NaN();
    r.MixConc[3][1] = std::numeric_limits<double>::infinity();
    r.MixConc[2][2] = -0.000125;
    const auto cells = cellsOf(build(r, "odd"));
    EXPECT_EQ(cells.at({0, 7, 4}), blank(kNoFormat));
    EXPECT_EQ(cells.at({0, 7, 5}), number("20.0", kValueFont));
    EXPECT_EQ(cells.at({0, 8, 7}), blank(kNoFormat));
    EXPECT_EQ(cells.at({0, 9, 6}), number("-0.000125", kValueFont));
    EXPECT_EQ(cells.at({0, 10, 2}), blank(kNoFormat));  // an empty synonym
}

// Saving kind 0 twice gives the same dump, and saving kind 2 afterwards writes only the accuracy
// workbook's one sheet. Registering two reports in one module keeps both available.
TEST_F(ReportWorkbooksTest, OneModuleExportsAgain) {
    // Each export starts from fresh sheets: nothing of the earlier workbook stays behind.
    const CalcReportData calc = calcReport(7);
    const AccuracyReportData accuracy = accuracyReport(2);
    TExcelModule m;
    registerReportWorkbook(m, calc);
    registerReportWorkbook(m, accuracy);
    const std::string first = dir.file("first.xls"), second = dir.file("second.xls"), third = dir.file("third.xls");
    ASSERT_TRUE(m.SaveToExcelXLS(first, 0)) << m.errorString();
    ASSERT_TRUE(m.SaveToExcelXLS(second, 0)) << m.errorString();
    ASSERT_TRUE(m.SaveToExcelXLS(third, 2)) << m.errorString();
    EXPECT_EQ(xlrdDump(first), xlrdDump(second));
    const auto dump = xlrdDump(third);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Лист1"));
    // Two accuracy rows: header at 14, rows at 15 and 16, the failed sentence at 18, the details
    // at 19, the operator at 21.
    EXPECT_EQ(rowsWithCells(cellsOf(dump), 0), concat({{0, 2, 4}, range(5, 8), {12, 14, 15, 16, 18, 19, 21}}));
}
