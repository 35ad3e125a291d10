// The two spreadsheet exports of the prepared pages, read back by independent readers:
// the Excel 97 sheet by xlrd, the OpenDocument package by Python's zip reader and lxml,
// its cells by LibreOffice. Texts, numbers and their order are those of the report, page
// headers and footers left out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
    for (std::string t : testsupport::ReadingOrderTexts(report, false)) {
        std::string s;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r') {
                s += '\n';
                if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
            } else {
                s += t[i];
            }
        }
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.push_back(s);
    }
    return out;
}

std::size_t countOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace

TEST(SpreadsheetExport, XlrdReadsEveryReportsTextsInReadingOrderOnOneSheet) {
    TempDir dir;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const engine::PreparedReport report = testsupport::PreparedSampleReport(kind, 70, 4);
        ASSERT_GE(report.pages.size(), kind == 3 ? 1u : 2u);
        const std::string path = dir.file("отчет " + std::to_string(kind) + ".xls");
        const base::Result written = ExportSpreadsheet(report, path);
        ASSERT_TRUE(written.ok()) << written.errorString();
        const std::vector<std::string> dump = exportCheck("xls", path);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(dump.front(), "sheet 0 Лист1");
        EXPECT_EQ(
            std::count_if(dump.begin(), dump.end(), [](const std::string& l) { return l.rfind("sheet", 0) == 0; }), 1);
        const std::vector<std::string> texts = cellTexts(dump);
        EXPECT_EQ(texts, sheetTexts(report));
        // The title's program line once: the page headers of the later pages are left out.
        EXPECT_EQ(countOf(texts, "VentrixDravik 1.2.0.3"), 1u);
    }
}

TEST(SpreadsheetExport, ATableRowIsOneRowOfTheSheet) {
    TempDir dir;
    const std::string path = dir.file("calc.xls");
    ASSERT_TRUE(ExportSpreadsheet(testsupport::PreparedSampleReport(0, 7, 4), path).ok());
    std::vector<std::vector<std::string>> rows;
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
        t.rect = {10.0 * i, 0, 10, 10};
        band.objects.emplace_back(t);
    }
    band.height = 10;
    page.bands.push_back(band);
    report.pages.push_back(page);
    TempDir dir;
    const base::Result r = ExportSpreadsheet(report, dir.file("wide.xls"));
    EXPECT_EQ(r.errorString(), "отчет не помещается на лист: 1 строк, 300 столбцов");
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.xls")));
}

TEST(OdsExport, APackageOfOneSheetPerPageWithFillsThatLibreOfficeReads) {
    TempDir dir;
    const engine::PreparedReport report = testsupport::PreparedSampleReport(0, 70, 5);
    ASSERT_GE(report.pages.size(), 2u);
    const std::string path = dir.file("calc.ods");
    const base::Result written = ExportOds(report, path);
    ASSERT_TRUE(written.ok()) << written.errorString();

    const std::vector<std::string> check = exportCheck("ods", path);
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check.front(), "package ok");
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

    const auto sheets = libreOfficeCsvFiles({path}, dir.path()).at(path);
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
    EXPECT_EQ(texts, expected);
}
