/*
 * Checks TExcelModule, which writes report workbooks: its fixed font and format indexes, the
 * number-cell and text-line helpers, the head of each report kind, the chromatogram table and
 * SaveToExcelXLS. Most tests build a workbook through the module, save it with the fixture's
 * saveAndDump and compare the line dump xlrd gives back. Each dump line starts with its kind
 * (cell, merge, rowheight, colwidth, sheet), then the sheet, then rows and columns. One test also
 * converts the file to CSV through LibreOffice. setLocale from the fixture sets the decimal
 * separator each case runs under.
 */
#include "printing/export/ExcelModule.h"
#include "tests/printing/xls/WorkbookFixture.h"

#include "base/DayDate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace printing;
using printingtest::libreOfficeCsv;
using printingtest::linesStartingWith;
using printingtest::xlrdDump;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Takes the fixture as it is: its temporary folder dir, its dump helpers and setLocale.
class ExcelModuleTest : public printingtest::WorkbookFixture {};

using printingtest::kNoFormat;
using printingtest::kRedFont;
using printingtest::kValueFont;

}  // namespace

// The module's own fonts have the indexes 1 to 4 and its formats 1 to 5, in the order checked
// here. Each format is then put on a cell so the dump shows what it holds. In the dump, font
// height is in twentieths of a point (180 is 9 pt), b, i and u flag bold, italic and underline, c
// is the colour index, and h and v are the alignment codes.
TEST_F(ExcelModuleTest, FontsAndFormatsAreAppendedInOrder) {
    TExcelModule m;
    EXPECT_EQ(m.TitleFont, 1);
    EXPECT_EQ(m.ValueFont, 2);
    EXPECT_EQ(m.BigFont, 3);
    EXPECT_EQ(m.RedFont, 4);
    EXPECT_EQ(m.ValueFormat, 1);
    EXPECT_EQ(m.TitleFormat, 2);
    EXPECT_EQ(m.TitleCenterFormat, 3);
    EXPECT_EQ(m.BigFormat, 4);
    EXPECT_EQ(m.RedFormat, 5);
    Worksheet& s = m.Sheet();
    const int formats[] = {m.ValueFormat, m.TitleFormat, m.TitleCenterFormat, m.BigFormat, m.RedFormat};
    // Row i carries formats[i], so the dump's cell lines come back in the same order as the array.
    for (int i = 0; i < 5; ++i) {
        s.setText(i, 0, "x");
        s.setFormat(i, 0, formats[i]);
    }
    EXPECT_THAT(linesStartingWith(saveAndDump(m), "cell"),
                ElementsAre("cell 0 0 0 text x | font=Arial,180,b0,i0,u0,c8 h=3 v=2 wrap=0",
                            "cell 0 0 1 text x | font=Arial,200,b1,i0,u0,c8 h=1 v=2 wrap=0",
                            "cell 0 0 2 text x | font=Arial,200,b1,i0,u0,c8 h=2 v=1 wrap=1",
                            "cell 0 0 3 text x | font=Arial,240,b1,i0,u0,c8 h=1 v=2 wrap=0",
                            "cell 0 0 4 text x | font=Arial,200,b1,i1,u0,c10 h=3 v=2 wrap=0"));
}

// Every helper case, each on its own row, read back by xlrd.
TEST_F(ExcelModuleTest, HelperCases) {
    // Number rows go through IsCellNumber, ParseCellNumber and WriteNumberCell. Line rows go
    // through WriteTextLines.
    enum Helper { Number, Line };
    struct Case {
        Helper helper;
        std::string text;
        char decimal;
        bool red;
        bool isNumber;     // IsCellNumber (numbers only)
        double value;      // ParseCellNumber (numbers only)
        std::string cell;  // what xlrd reads: "number 0.12 | font..." or "blank  | font..."
        int height;        // row height (lines only)
    };
    // Row height is 255 times (characters / 100 + 1) in integer division, so 99 characters give
    // 255, 100 give 510 and 250 give 765. The Cyrillic letters take two bytes each in UTF-8 yet
    // give the same heights, so the count is of characters, not bytes.
    const std::string line99(99, 'a'), line100(100, 'a'), line250(250, 'a');
    const std::string cyr99 = [] {
        std::string s;
        for (int i = 0; i < 99; ++i)
            s += "ж";
        return s;
    }();
    const std::string cyr100 = cyr99 + "ж";
    // A comma or a point reads as the decimal mark whichever separator is set. A leading ±,
    // blanks, tabs and line ends are dropped, and empty or blank text reads as 0 and still writes
    // a 0 cell. A lone minus, a lone comma, letters, a grouped number, a unit after the number and
    // an overflow such as 1e999 are not numbers. Those leave a blank cell with no format, even
    // when red is asked for.
    const Case cases[] = {
        {.helper = Number,
         .text = "±0.12",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 0.12,
         .cell = std::string("number 0.12 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "± 0,12",
         .decimal = '.',
         .red = false,
         .isNumber = true,
         .value = 0.12,
         .cell = std::string("number 0.12 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "1,5",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 1.5,
         .cell = std::string("number 1.5 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "1,5",
         .decimal = '.',
         .red = false,
         .isNumber = true,
         .value = 1.5,
         .cell = std::string("number 1.5 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "1.5",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 1.5,
         .cell = std::string("number 1.5 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "1.5",
         .decimal = '.',
         .red = true,
         .isNumber = true,
         .value = 1.5,
         .cell = std::string("number 1.5 | ") + kRedFont,
         .height = 0},
        {.helper = Number,
         .text = "0.120",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 0.12,
         .cell = std::string("number 0.12 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = " -12,75 ",
         .decimal = ',',
         .red = true,
         .isNumber = true,
         .value = -12.75,
         .cell = std::string("number -12.75 | ") + kRedFont,
         .height = 0},
        {.helper = Number,
         .text = "\t7\r\n",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 7,
         .cell = std::string("number 7.0 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "2,5E-3",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 0.0025,
         .cell = std::string("number 0.0025 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "",
         .decimal = ',',
         .red = false,
         .isNumber = true,
         .value = 0,
         .cell = std::string("number 0.0 | ") + kValueFont,
         .height = 0},
        {.helper = Number,
         .text = "   ",
         .decimal = ',',
         .red = true,
         .isNumber = true,
         .value = 0,
         .cell = std::string("number 0.0 | ") + kRedFont,
         .height = 0},
        {.helper = Number,
         .text = "-",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = " -",
         .decimal = ',',
         .red = true,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = " - ",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = "abc",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = "1.234,5",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = "12 ppm",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = "1e999",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Number,
         .text = ",",
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = std::string("blank  | ") + kNoFormat,
         .height = 0},
        {.helper = Line,
         .text = line99,
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = "text " + line99 + " | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1",
         .height = 255},
        {.helper = Line,
         .text = line100,
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = "text " + line100 + " | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1",
         .height = 510},
        {.helper = Line,
         .text = line250,
         .decimal = ',',
         .red = true,
         .isNumber = false,
         .value = 0,
         .cell = "text " + line250 + " | font=Arial,200,b0,i0,u0,c10 h=0 v=2 wrap=1",
         .height = 765},
        {.helper = Line,
         .text = cyr99,
         .decimal = ',',
         .red = true,
         .isNumber = false,
         .value = 0,
         .cell = "text " + cyr99 + " | font=Arial,200,b0,i0,u0,c10 h=0 v=2 wrap=1",
         .height = 255},
        {.helper = Line,
         .text = cyr100,
         .decimal = ',',
         .red = false,
         .isNumber = false,
         .value = 0,
         .cell = "text " + cyr100 + " | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1",
         .height = 510},
    };

    // EndColumn is the last column a text line's merge reaches, so every line below merges columns
    // 0 to 7.
    TExcelModule m;
    m.EndColumn = 7;
    std::vector<std::string> expectedCells, expectedMerges, expectedHeights;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " \"" + c.text + "\"");
        // Each case's separator is set before both the parse checks and the write, so the write
        // sees the same locale as the checks.
        setLocale(c.decimal);
        const int row = static_cast<int>(i);
        if (c.helper == Number) {
            EXPECT_EQ(TExcelModule::IsCellNumber(c.text), c.isNumber);
            EXPECT_DOUBLE_EQ(TExcelModule::ParseCellNumber(c.text), c.value);
            // Number cells go to column 2 of the case's own row.
            m.Row = row;
            m.WriteNumberCell(c.text, 2, c.red);
            expectedCells.push_back("cell 0 " + std::to_string(row) + " 2 " + c.cell);
        } else {
            // WriteTextLines moves to the next row before writing. Starting one row above
            // therefore puts the line on the case's row and leaves Row there.
            m.Row = row - 1;
            m.WriteTextLines(c.text, c.red);
            EXPECT_EQ(m.Row, row);
            expectedCells.push_back("cell 0 " + std::to_string(row) + " 0 " + c.cell);
            // Each text line merges its row from column 0 to EndColumn and sets that row's height
            // from its length.
            expectedMerges.push_back("merge 0 " + std::to_string(row) + " " + std::to_string(row) + " 0 7");
            expectedHeights.push_back("rowheight 0 " + std::to_string(row) + " " + std::to_string(c.height));
        }
    }
    // Restores the comma separator so the save and dump run under the same setting whatever the
    // last case used.
    setLocale(',');
    const auto dump = saveAndDump(m);
    EXPECT_EQ(linesStartingWith(dump, "cell"), expectedCells);
    EXPECT_EQ(linesStartingWith(dump, "merge"), expectedMerges);
    EXPECT_EQ(linesStartingWith(dump, "rowheight"), expectedHeights);
}

// splitTextLines splits at \r\n, \r or \n. One final break adds no empty line, but a blank line
// before it stays, so a\n\n gives a and an empty line. Empty text gives no lines at all.
TEST_F(ExcelModuleTest, TextLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},         {"a", {"a"}},   {"a\r\n\r\nb", {"a", "", "b"}}, {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}}, {"\r\n", {""}}, {"a\n\n", {"a", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExcelModule::splitTextLines(c.text), c.lines) << c.text;
    // At 255 a line, with one more line for each full hundred characters, 3199 characters make 32
    // lines and 8160. 3200 characters would make 33 lines and 8415, which is capped at 8190.
    EXPECT_EQ(TExcelModule::textLineRowHeight(3199), 8160);
    EXPECT_EQ(TExcelModule::textLineRowHeight(3200), 8190);  // the tallest row a sheet can hold

    // Empty text writes nothing and leaves Row where it was. The blank middle line still takes its
    // own row as a blank cell, with the same format, merge and height as the lines around it.
    TExcelModule m;
    m.EndColumn = 5;
    m.Row = 3;
    m.WriteTextLines("", true);
    EXPECT_EQ(m.Row, 3);
    m.WriteTextLines("Проба: 1\r\n\r\nКомментарий", false);
    EXPECT_EQ(m.Row, 6);
    const auto dump = saveAndDump(m);
    EXPECT_THAT(linesStartingWith(dump, "cell"),
                ElementsAre("cell 0 4 0 text Проба: 1 | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1",
                            "cell 0 5 0 blank  | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1",
                            "cell 0 6 0 text Комментарий | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1"));
    EXPECT_THAT(linesStartingWith(dump, "merge"), ElementsAre("merge 0 4 4 0 5", "merge 0 5 5 0 5", "merge 0 6 6 0 5"));
    EXPECT_THAT(linesStartingWith(dump, "rowheight"),
                ElementsAre("rowheight 0 4 255", "rowheight 0 5 255", "rowheight 0 6 255"));
}

// Each kind's sheet name, title row, merges and widths come from workbookHeadLayoutOf. Kind 1 puts
// its title and path a row higher than kinds 0 and 2, and kind 3 has no path row. The path cell
// shows only the folder of the file path passed in. The cell put at row 0, column 30 never appears
// in the dump, so each head starts from an emptied sheet even though one module is reused.
TEST_F(ExcelModuleTest, HeadOfEachReportKind) {
    struct Case {
        int kind;
        std::string sheet;
        std::vector<std::string> cells;
        std::vector<std::string> merges;
        std::string lastWidth;  // of the last column the head sets
    };
    const std::string t = "font=Arial,200,b1,i0,u0,c8 h=1 v=2 wrap=0";    // TitleFormat
    const std::string big = "font=Arial,240,b1,i0,u0,c8 h=1 v=2 wrap=0";  // BigFormat
    const std::string version = "cell 0 0 0 text VentrixDravik 1.2.0.3 | " + t;
    const std::string date = "cell 0 0 2 text 01.07.2021 09:05:03 | " + t;
    const std::string path0 = "cell 0 4 0 text Путь: | " + std::string(kNoFormat);
    const std::string folder4 = "cell 0 4 1 text C:\\Chroms\\Chrom1\\ | " + std::string(kNoFormat);
    const Case cases[] = {
        {0,
         "Лист1",
         {version, date, "cell 0 2 0 text Контроль измерений по МВИ № 1 - 08 | " + big, path0, folder4},
         {"merge 0 0 0 0 1", "merge 0 0 0 2 7", "merge 0 2 2 0 7", "merge 0 4 4 1 7"},
         "colwidth 0 8 4096"},
        {1,
         "Лист1",
         {version, date, "cell 0 1 0 text Контроль градуировки по МВИ № 1 - 08 | " + big,
          "cell 0 3 0 text Путь: | " + std::string(kNoFormat),
          "cell 0 3 1 text C:\\Chroms\\Chrom1\\ | " + std::string(kNoFormat)},
         {"merge 0 0 0 0 1", "merge 0 0 0 2 6", "merge 0 3 3 1 6"},
         "colwidth 0 14 4096"},
        {2,
         "Лист1",
         {version, date, "cell 0 2 0 text Контроль точности измерений по МВИ № 1 - 08 | " + big, path0, folder4},
         {"merge 0 0 0 0 1", "merge 0 0 0 2 7", "merge 0 2 2 0 7", "merge 0 4 4 1 7"},
         "colwidth 0 8 4096"},
        {3,
         "Компоненты",
         {version, date, "cell 0 2 0 text Исходные данные | " + big},
         {"merge 0 0 0 0 1", "merge 0 0 0 2 4"},
         "colwidth 0 18 4096"},
    };
    TExcelModule m;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const WorkbookHeadLayout* head =
            &workbookHeadLayoutOf(exchange::kControlKinds[static_cast<std::size_t>(c.kind)]);
        m.ExcelDoc.sheet(0).setText(0, 30, "from an earlier export");
        m.writeWorkbookHead(*head, "1.2.0.3", "C:\\Chroms\\Chrom1\\a1.chr");
        EXPECT_EQ(m.SheetNumber, 0);
        EXPECT_EQ(m.EndColumn, head->endColumn);
        const auto dump = saveAndDump(m);
        EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 " + c.sheet));
        EXPECT_EQ(linesStartingWith(dump, "cell"), c.cells);
        EXPECT_EQ(linesStartingWith(dump, "merge"), c.merges);
        const auto widths = linesStartingWith(dump, "colwidth");
        ASSERT_EQ(widths.size(), head->columnWidths.size());
        // Widths are in 1/256 of a character, so width 5 gives 1280 and 16 gives 4096.
        EXPECT_EQ(widths.front(), "colwidth 0 0 1280");  // A 5
        EXPECT_EQ(widths.back(), c.lastWidth);
    }
    // These lists agree with the kinds above: fifteen widths end at column 14 and nine end at
    // column 8.
    EXPECT_THAT(workbookHeadLayoutOf(ControlKind::Calibration).columnWidths,
                ElementsAre(5, 18, 7, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16));
    EXPECT_THAT(workbookHeadLayoutOf(ControlKind::Accuracy).columnWidths,
                ElementsAre(5, 18, 20, 20, 16, 16, 16, 16, 16));
    EXPECT_EQ(m.Row, 2);  // the reference-data head ends on its title
}

// Row is moved one past where the Measurement head leaves it, so the table header lands on row 5.
// Each chromatogram then takes one row with its number, its file name without the folder, and the
// date and time decoded from its date value. Row ends on the last entry's row.
TEST_F(ExcelModuleTest, ChromatogramTableInBothReaders) {
    TExcelModule m;
    const std::vector<ChromTableEntry> chroms = {
        {"C:\\Chroms\\Chrom1\\проба 1.chr", 0},
        {"/data/Chroms/Chrom1/b.chr3", 0},
        {"c.chr", 0},
    };
    std::vector<ChromTableEntry> dated = chroms;
    // Both entries fall on one day. The second is the last second of that day and still prints on
    // it.
    base::encodeDateTime({2021, 3, 5, 8, 0, 1, 0}, dated[0].date);
    base::encodeDateTime({2021, 3, 5, 23, 59, 59, 0}, dated[1].date);
    dated[2].date = 0;  // a chromatogram that could not be read again
    m.writeWorkbookHead(workbookHeadLayoutOf(ControlKind::Measurement), "1.2.0.3", dated[0].path);
    m.Row += 1;
    m.writeChromTable(m.Row, dated);
    EXPECT_EQ(m.Row, 8);

    const std::string tc = "font=Arial,200,b1,i0,u0,c8 h=2 v=1 wrap=1";  // TitleCenterFormat
    const std::string left = "font=Arial,200,b0,i0,u0,c32767 h=1 v=2 wrap=0";
    const auto dump = saveAndDump(m);
    const auto cells = linesStartingWith(dump, "cell");
    // The first five cells belong to the head and the rest to the table. Numbers are written as
    // numbers in a left-aligned format, file names with no format, and dates and times as text in
    // the value font. A zero date prints the base day of the date encoding at midnight.
    const std::vector<std::string> table(cells.begin() + 5, cells.end());
    EXPECT_EQ(table, (std::vector<std::string>{
                         "cell 0 5 0 text № | " + tc, "cell 0 5 1 text Хроматограммы | " + tc,
                         "cell 0 5 4 text Дата | " + tc, "cell 0 5 5 text Время | " + tc,
                         "cell 0 6 0 number 1.0 | " + left, "cell 0 6 1 text проба 1.chr | " + std::string(kNoFormat),
                         "cell 0 6 4 text 05.03.2021 | " + std::string(kValueFont),
                         "cell 0 6 5 text 08:00:01 | " + std::string(kValueFont), "cell 0 7 0 number 2.0 | " + left,
                         "cell 0 7 1 text b.chr3 | " + std::string(kNoFormat),
                         "cell 0 7 4 text 05.03.2021 | " + std::string(kValueFont),
                         "cell 0 7 5 text 23:59:59 | " + std::string(kValueFont), "cell 0 8 0 number 3.0 | " + left,
                         "cell 0 8 1 text c.chr | " + std::string(kNoFormat),
                         "cell 0 8 4 text 30.12.1899 | " + std::string(kValueFont),
                         "cell 0 8 5 text 00:00:00 | " + std::string(kValueFont)}));
    // Every table row, the header included, merges columns 1 to 3 for the file name.
    for (int r = 5; r <= 8; ++r)
        EXPECT_THAT(linesStartingWith(dump, "merge"),
                    Contains("merge 0 " + std::to_string(r) + " " + std::to_string(r) + " 1 3"));

    // Writes the same workbook to a file and converts it with LibreOffice, so a second reader must
    // agree on the head and table. Empty and merged-over cells become empty CSV fields.
    const std::string path = dir.file("chroms.xls");
    ASSERT_TRUE(m.SaveToExcelXLS(path, 7));  // no builder: the workbook as it stands
    const auto csv = libreOfficeCsv(path, dir.path());
    // LibreOffice writes the columns up to the last one holding a value (F).
    EXPECT_EQ(csv.at("Лист1"),
              "VentrixDravik 1.2.0.3,,01.07.2021 09:05:03,,,\n"
              ",,,,,\n"
              "Контроль измерений по МВИ № 1 - 08,,,,,\n"
              ",,,,,\n"
              "Путь:,C:\\Chroms\\Chrom1\\,,,,\n"
              "№,Хроматограммы,,,Дата,Время\n"
              "1,проба 1.chr,,,05.03.2021,08:00:01\n"
              "2,b.chr3,,,05.03.2021,23:59:59\n"
              "3,c.chr,,,30.12.1899,00:00:00\n");
}

// Each builder writes its kind's head, and SaveToExcelXLS calls only the one for the kind being
// saved. FileName keeps the path written.
TEST_F(ExcelModuleTest, SaveToExcelXLS) {
    TExcelModule m;
    std::vector<int> built;
    // Each lambda captures its own kind by value, so built records which builder ran and in what
    // order.
    for (const ControlKind kind : exchange::kControlKinds)
        m.setReportBuilder(kind, [&built, kind](TExcelModule& mod) {
            built.push_back(exchange::controlKindNumber(kind));
            mod.writeWorkbookHead(workbookHeadLayoutOf(kind), "1.2.0.3", "C:\\x\\a.chr");
        });

    const std::string path = dir.file("kind3.xls");
    ASSERT_TRUE(m.SaveToExcelXLS(path, 3)) << m.errorString();
    EXPECT_EQ(m.FileName, path);
    EXPECT_THAT(built, ElementsAre(3));
    EXPECT_THAT(linesStartingWith(xlrdDump(path), "sheet"), ElementsAre("sheet 0 Компоненты"));

    // A folder that does not exist: reported, nothing written.
    const std::string missing = dir.file("absent/report.xls");
    // The builder for kind 0 still runs before the write fails, as built shows. The failure leaves
    // a message in errorString and no file on disk.
    EXPECT_FALSE(m.SaveToExcelXLS(missing, 0));
    EXPECT_FALSE(m.errorString().empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_THAT(built, ElementsAre(3, 0));

    // An unknown kind builds nothing; a fresh module writes its one empty sheet.
    TExcelModule fresh;
    const std::string empty = dir.file("kind4.xls");
    // Saving succeeds with nothing built, and the dump shows the default sheet name and no cells.
    ASSERT_TRUE(fresh.SaveToExcelXLS(empty, 4));
    const auto dump = xlrdDump(empty);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Sheet1"));
    EXPECT_THAT(linesStartingWith(dump, "cell"), IsEmpty());
}
