// The two spreadsheet exports of the prepared pages, read back by independent readers:
// the Excel 97 sheet by xlrd, the OpenDocument package by Python's zip reader and lxml,
// its cells by LibreOffice. Texts, numbers and their order are those of the report, page
// headers and footers left out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "printing/export/OdsExport.h"
#include "printing/export/SpreadsheetExport.h"
#include "tests/printing/export/ExportReaders.h"
#include "tests/printing/export/PreparedReportSamples.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace printingtest;
using ::testing::Contains;
using ::testing::ElementsAre;
using testsupport::TempDir;

namespace {

// The report's texts as a spreadsheet cell keeps them: CR LF and CR as LF, no break at the end.
std::vector<std::string> sheetTexts(const engine::PreparedReport& report) {
    std::vector<std::string> out;
    for (std::string t : testsupport::readingOrderTexts(report, false)) {
        std::string s;
        // Traced: "a\r\nb\r" gives 'a', one LF for the CR LF, 'b', one LF for the lone CR, so
        // "a\nb\n", and the end check below makes it "a\nb".
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r') {
                s += '\n';
                // The LF of a CR LF pair is skipped here so the pair yields one LF; a lone LF goes
                // through the else branch unchanged.
                if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
            } else {
                s += t[i];
            }
        }
        // Only one final break is dropped: "x\n\n" keeps "x\n". An empty text stays empty and is
        // still pushed, so every text of the report has its entry.
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.push_back(s);
    }
    return out;
}

// The texts as the number cells show them: a number printed with a decimal point shows the
// sheet's decimal separator (a comma in the readers' dump).
std::vector<std::string> numbersWithDecimalCommas(std::vector<std::string> texts) {
    // regex_match needs the whole text to be a number with a point: "12.50" becomes "12,50" and
    // "10." becomes "10,", while "+7", "12,5" or "Компонент 3" stay as they are. Static, so the
    // pattern is built once.
    static const std::regex number(R"([+-]?[0-9]+[.][0-9]*)");
    for (std::string& t : texts)
        if (std::regex_match(t, number)) std::replace(t.begin(), t.end(), '.', ',');
    return texts;
}

// std::count yields a signed difference; the cast lets the result compare with unsigned literals
// such as 1u.
std::size_t countOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace

TEST(SpreadsheetExport, XlrdReadsEveryReportsTextsInReadingOrderOnOneSheet) {
    TempDir dir;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const engine::PreparedReport report = testsupport::preparedSampleReport(kind, 70, 4);
        // Kind 3 may fit on one page; the others must reach a second page, so that a later page
        // header exists to be left out.
        ASSERT_GE(report.pages.size(), kind == 3 ? 1u : 2u);
        const std::string path = dir.file("отчет " + std::to_string(kind) + ".xls");
        const base::Result written = exportSpreadsheet(report, path);
        ASSERT_TRUE(written.ok()) << written.errorString();
        const std::vector<std::string> dump = exportCheck("xls", path);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(dump.front(), "sheet 0 Лист1");
        // Exactly one sheet line in the dump: every page of the report goes onto the same sheet.
        EXPECT_EQ(
            std::count_if(dump.begin(), dump.end(), [](const std::string& l) { return l.rfind("sheet", 0) == 0; }), 1);
        const std::vector<std::string> texts = cellTexts(dump);
        // Compared whole and in order, so a missing, extra or moved cell fails; texts with a point
        // are first turned to the comma the dump shows.
        EXPECT_EQ(texts, numbersWithDecimalCommas(sheetTexts(report)));
        // The title's program line once: the page headers of the later pages are left out.
        EXPECT_EQ(countOf(texts, "VentrixDravik 1.2.0.3"), 1u);
    }
}

TEST(SpreadsheetExport, EveryNumberIsANumberCellShowingItsDigitsAndEveryTextATextCell) {
    TempDir dir;
    // Wider than the pattern above: whole numbers, a sign, and a point or a comma all count, as
    // "+7", "007", "3,25" or "10.", since here the cell's shown text is tested.
    const std::regex number(R"([+-]?[0-9]+([.,][0-9]*)?)");
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::string path = dir.file("числа " + std::to_string(kind) + ".xls");
        ASSERT_TRUE(exportSpreadsheet(testsupport::preparedSampleReport(kind, 12, 4), path).ok());
        const std::vector<std::string> dump = exportCheck("xls", path);
        // xlrd's number cells: (row, column) -> value.
        std::map<std::pair<int, int>, double> numbers;
        for (const std::string& line : dump) {
            // Number lines read "number r c value"; the seven characters of "number " are cut
            // before parsing.
            if (line.rfind("number ", 0) != 0) continue;
            std::istringstream in(line.substr(7));
            int r = 0, c = 0;
            double v = 0;
            ASSERT_TRUE(in >> r >> c >> v) << line;
            numbers[{r, c}] = v;
        }
        std::size_t numberTexts = 0;
        for (const std::string& line : dump) {
            if (line.rfind("cell ", 0) != 0) continue;
            std::istringstream in(line.substr(5));
            int r = 0, c = 0;
            ASSERT_TRUE(in >> r >> c) << line;
            std::string text;
            // getline keeps the space that separated the column from the text; substr(1) removes
            // it, while spaces within the text, as in "Компонент 3", survive.
            std::getline(in, text);
            text = text.substr(1);
            const bool isNumber = std::regex_match(text, number);
            numberTexts += isNumber ? 1 : 0;
            const auto found = numbers.find({r, c});
            // Both ways: a numeric text must have a number cell at the same row and column, and
            // any other text must have none.
            ASSERT_EQ(found != numbers.end(), isNumber) << "\"" << text << "\" at " << r << "," << c;
            if (isNumber) {
                std::string point = text;
                // from_chars reads only a point as the decimal separator, so "3,25" becomes "3.25"
                // before it is parsed to 3.25.
                std::replace(point.begin(), point.end(), ',', '.');
                double value = 0;
                std::from_chars(point.data(), point.data() + point.size(), value);
                EXPECT_DOUBLE_EQ(found->second, value) << text;
            }
        }
        // Some of each report's texts are numbers, all of them written as numbers.
        EXPECT_GT(numberTexts, 0u);
        // Every shown number matched a number cell above; equal counts also mean no number cell is
        // left without its shown text.
        EXPECT_EQ(numberTexts, numbers.size());
    }
}

TEST(SpreadsheetExport, ATextIsANumberOnlyWhenItIsOneWholeAndTheFormatShowsItsDigits) {
    struct Row {
        const char* text;
        std::optional<SheetNumber> expected;
    };
    // The format keeps what the text shows: "007" needs "000" for its zeros, "12.50" needs "0.00"
    // for its last zero, "+7" needs "+0" for its sign and "-0,0" needs "-0.0" since the value 0
    // carries no minus. A point or a comma serves as separator, but only one; fifteen digits pass,
    // sixteen do not. A space anywhere, an exponent, no digit before the separator or a sign other
    // than + or - leaves the text a text.
    const Row rows[] = {
        {.text = "12,5", .expected = SheetNumber{12.5, "0.0"}},
        {.text = "12.50", .expected = SheetNumber{12.5, "0.00"}},
        {.text = "-3,25", .expected = SheetNumber{-3.25, "0.00"}},
        {.text = "+7", .expected = SheetNumber{7, "+0"}},
        {.text = "10.", .expected = SheetNumber{10, "0."}},
        {.text = "0,05", .expected = SheetNumber{0.05, "0.00"}},
        {.text = "007", .expected = SheetNumber{7, "000"}},
        {.text = "-0,0", .expected = SheetNumber{0, "-0.0"}},
        {.text = "123456789012345", .expected = SheetNumber{123456789012345.0, "0"}},
        {.text = "1234567890123456", .expected = std::nullopt},  // beyond what a number cell keeps
        {.text = "±20", .expected = std::nullopt},
        {.text = " -", .expected = std::nullopt},
        {.text = "-", .expected = std::nullopt},
        {.text = "", .expected = std::nullopt},
        {.text = ",5", .expected = std::nullopt},
        {.text = "1 000", .expected = std::nullopt},
        {.text = "12,5 ", .expected = std::nullopt},
        {.text = "1,2,3", .expected = std::nullopt},
        {.text = "1e5", .expected = std::nullopt},
        {.text = "Компонент 3", .expected = std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetNumberOf(row.text), row.expected) << "\"" << row.text << "\"";
}

TEST(SpreadsheetExport, ATableRowIsOneRowOfTheSheet) {
    TempDir dir;
    const std::string path = dir.file("calc.xls");
    ASSERT_TRUE(exportSpreadsheet(testsupport::preparedSampleReport(0, 7, 4), path).ok());
    std::vector<std::vector<std::string>> rows;
    // cellRows groups the dump's cells by row; only the cells of each row are kept here.
    for (const auto& [row, cells] : cellRows(exportCheck("xls", path)))
        rows.push_back(cells);
    // The source data and the results of component 3, each on a row of its own.
    EXPECT_THAT(rows, Contains(ElementsAre("Компонент 3", "3,05", "3,15", "3,25")));
    EXPECT_THAT(rows, Contains(ElementsAre("Компонент 3", "3,35", "3,45", "3,55", "3,65")));
    EXPECT_THAT(rows, Contains(ElementsAre("№", "Имя хроматограммы", "Дата", "Время")));
}

TEST(SpreadsheetExport, AReportBeyondASheetIsRefusedAndNothingIsWritten) {
    engine::PreparedReport report;
    engine::PreparedPage page;
    engine::PreparedBand band;
    for (int i = 0; i < 300; ++i) {
        engine::PreparedText t;
        t.text = "x";
        // Objects 10 wide at x = 0, 10, ... 2990 make 300 columns in a single row, more than the
        // 256 columns an Excel 97 sheet holds.
        t.rect = {10.0 * i, 0, 10, 10};
        band.objects.emplace_back(t);
    }
    band.height = 10;
    page.bands.push_back(band);
    report.pages.push_back(page);
    TempDir dir;
    const base::Result r = exportSpreadsheet(report, dir.file("wide.xls"));
    EXPECT_EQ(r.errorString(), "отчет не помещается на лист: 1 строк, 300 столбцов");
    // The refusal comes before any writing: no file, not even an empty one, is left at the path.
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.xls")));
}

TEST(OdsExport, APackageOfOneSheetPerPageWithFillsThatLibreOfficeReads) {
    TempDir dir;
    const engine::PreparedReport report = testsupport::preparedSampleReport(0, 70, 5);
    ASSERT_GE(report.pages.size(), 2u);
    const std::string path = dir.file("calc.ods");
    const base::Result written = exportOds(report, path);
    ASSERT_TRUE(written.ok()) << written.errorString();

    const std::vector<std::string> check = exportCheck("ods", path);
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check.front(), "package ok");
    // The five parts right after the package line, in this order, mimetype first as the
    // OpenDocument package format requires.
    EXPECT_THAT(std::vector<std::string>(check.begin() + 1, check.begin() + 6),
                ElementsAre("part mimetype", "part META-INF/manifest.xml", "part content.xml", "part styles.xml",
                            "part meta.xml"));
    // Heads on their light grey, cells on white, a flagged concentration on silver.
    EXPECT_THAT(check, Contains("cell Компонент bg=#e4e4e4"));
    EXPECT_THAT(check, Contains("cell Компонент 3 bg=#ffffff"));
    EXPECT_THAT(check, Contains("cell 1,35 bg=#c0c0c0"));
    EXPECT_THAT(check, Contains("cell 2,35 bg=#ffffff"));
    // A tab is kept as OpenDocument writes one; LibreOffice's sheets drop it.
    EXPECT_THAT(check, Contains("cell  гелий\tмарки А bg=#ffffff"));

    // LibreOffice's CSV files of the package, by sheet name; at throws if the package has no
    // entry, which fails the test.
    const auto sheets = libreOfficeCsvFiles({path}, dir.path()).at(path);
    // One sheet per page, named "Страница 1", "Страница 2" and so on, as the loop below looks them
    // up.
    ASSERT_EQ(sheets.size(), report.pages.size());
    std::vector<std::string> texts;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const std::string sheet = "Страница " + std::to_string(p + 1);
        ASSERT_TRUE(sheets.contains(sheet)) << sheet;
        const std::vector<std::string> page = cellTexts(exportCheck("csv", sheets.at(sheet)));
        texts.insert(texts.end(), page.begin(), page.end());
    }
    std::vector<std::string> expected = sheetTexts(report);
    for (std::string& t : expected)
        std::erase(t, '\t');
    // The pages' texts joined sheet after sheet equal the report's as one list: no text is
    // repeated or lost between sheets.
    EXPECT_EQ(texts, expected);
}

TEST(OdsExport, TheTitleGradientIsAPngPictureOfThePackageThatLibreOfficeLoads) {
    TempDir dir;
    std::vector<std::string> paths;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::string path = dir.file("градиент " + std::to_string(kind) + ".ods");
        ASSERT_TRUE(exportOds(testsupport::preparedSampleReport(kind, 3, 5), path).ok());
        const std::vector<std::string> check = exportCheck("ods", path);
        EXPECT_THAT(check, Contains("part Pictures/gradient1.png"));
        // On the first sheet, a picture of the gradient's pixels; the only picture of the report.
        const auto sheet1 = std::find(check.begin(), check.end(), "sheet Страница 1");
        ASSERT_NE(sheet1, check.end());
        // Guards the read of the line after the sheet line below.
        ASSERT_NE(sheet1 + 1, check.end());
        // The trailing space in the prefix keeps a height such as 260 from passing as 26.
        EXPECT_EQ(sheet1[1].rfind("picture Pictures/gradient1.png 679x26 ", 0), 0u) << sheet1[1];
        // Counted over every line, so the gradient is the one picture of the whole package, not
        // only of the first sheet.
        EXPECT_EQ(
            std::count_if(check.begin(), check.end(), [](const std::string& l) { return l.rfind("picture ", 0) == 0; }),
            1);
        paths.push_back(path);
    }
    // LibreOffice opens each and keeps the picture when it saves the sheet again.
    const std::string outDir = dir.file("lo");
    // The converted copies keep their file names in outDir; out is printed when a copy lacks its
    // picture.
    const std::string out = libreOfficeConverted(paths, dir.path(), "ods", outDir);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string saved = outDir + "/" + std::filesystem::path(path).filename().string();
        const std::vector<std::string> pictures = exportCheck("pictures", saved);
        ASSERT_EQ(pictures.size(), 1u) << out;
        // The leading space keeps a width such as 1679 from passing as 679.
        EXPECT_NE(pictures[0].find(" 679x26"), std::string::npos) << pictures[0];
    }
}
