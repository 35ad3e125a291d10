// A real print on a sheet other than the page's: jobs whose printer record asks for Letter
// or A5 paper, the pages laid out on A4, printed on the cups-pdf queue by the output stage,
// and the same report through the preview's print. The document the queue received is on
// that paper and holds every line of the report, in order: the pages are fitted whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "printing/app/ReportOutputStage.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/render/ReportPrinter.h"
#include "printing/report/ReportPreparation.h"
#include "tests/printing/app/CupsJobs.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/printing/render/ReportJobs.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace printing;
using namespace testsupport;

namespace {

class NoPreview : public ReportPreview {
public:
    bool show(const engine::PreparedReport&, const PrinterChoice&, std::string&) override { return true; }
};

class CupsPaperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "test_printing_app";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    void SetUp() override {
        queue = cupsPdfQueue();
        if (!queue) GTEST_SKIP() << "no CUPS queue with the cups-pdf backend (scripts/start-cups.sh sets one up)";
        const std::vector<std::string> names = render::systemPrinterNames();
        const auto at = std::find(names.begin(), names.end(), *queue);
        ASSERT_NE(at, names.end()) << *queue << " is not among Qt's printers";
        index = static_cast<std::int32_t>(at - names.begin());
    }

    // Loads a print job of the kind for the queue on the paper; the operator's name tells
    // its document from any other on the queue.
    void load(std::uint8_t kind, std::int16_t paper, const std::string& marker) {
        exchange::INFORM_PRINT_PROTOCOL h = makeJobHeader(kind);
        h.DoPreview = 0;
        h.DoExport = 0;
        h.DoPrint = 1;
        h.PrintTitleRTF = 0;
        exchange::INFORM_PRINTER_DATA d = makePrinterData();
        d.PrinterIndex = index;
        d.Landscape = 0;
        d.SimplePrint = 0;
        d.dm[exchange::INFORM_PRINTER_DATA::dmOrientation] = exchange::devmode::DMORIENT_PORTRAIT;
        d.dm[exchange::INFORM_PRINTER_DATA::dmPaperSize] = paper;
        d.dm[exchange::INFORM_PRINTER_DATA::dmCopies] = 1;
        std::vector<std::uint8_t> report;
        if (kind == 0) {
            CalcJobReport r = makeCalcJobReport(40);
            r.block.Operator = marker;
            report = reportStreamBytes(r);
        } else {
            AccuracyJobReport r = makeAccuracyJobReport(7);
            r.block.Operator = marker;
            report = reportStreamBytes(r);
        }
        const auto record = d.toRecord();
        const base::Result r = decodePrintJob(record.view(), 36, protocolBytes(h, report), m.Job);
        ASSERT_TRUE(r.ok()) << r.errorString();
        ASSERT_TRUE(stage.ApplyPrinterSettings(m)) << stage.errorString();
        m.WorkReport = m.reportOfKind(kind);
        m.fillReportOfJob();
    }

    engine::PreparedReport prepare() { return preparedReportJob(m, clock); }

    // The queue's document of the job marked so: on the paper, every line of the report.
    void expectWholeOnPaper(int before, const std::string& marker, const engine::PreparedReport& report,
                            const char* size) {
        std::string text;
        const std::string document = folder.file("document.pdf");
        const std::optional<CupsJob> job = waitForCupsJobWith(*queue, before, marker, document, text);
        ASSERT_TRUE(job) << "no job with " << marker << " on " << *queue;
        const auto info = pdfInfo(document);
        EXPECT_EQ(info.at("Page size").substr(0, std::strlen(size)), size) << info.at("Page size");
        EXPECT_EQ(info.at("Pages"), std::to_string(report.pages.size()));
        const std::optional<std::string> missing = firstMissingInOrder(text, paintOrderLines(report));
        EXPECT_FALSE(missing) << "\"" << *missing << "\" is cut off in:\n" << text;
        // cups-pdf writes the job into the user's home: the test leaves nothing there.
        CupsJob printed = *job;
        const std::string output = waitForCupsPdfOutput(*queue, printed);
        ASSERT_FALSE(output.empty()) << "cups-pdf wrote nothing for job " << printed.id << " into "
                                     << cupsPdfOutputFolder();
        EXPECT_TRUE(std::filesystem::remove(output));
        EXPECT_EQ(cupsPdfOutputOf(printed.id), "");
    }

    static std::unique_ptr<QApplication> app;
    std::optional<std::string> queue;
    std::int32_t index = 0;
    FixedClockAndLocale locale{dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    base::FixedClock clock{dayCountOf(2021, 7, 1, 9, 5, 3)};
    TExcelModule excel;
    TVizeroPrintDataModule m;
    QtPrinterSystem printers;
    NoPreview preview;
    ReportOutputStage stage{excel, printers, preview, clock};
    TempDir folder;
};

std::unique_ptr<QApplication> CupsPaperTest::app;

struct PaperCase {
    std::uint8_t kind;
    std::int16_t paper;
    const char* size;  // pdfinfo's page size
};
const PaperCase kPapers[] = {
    {0, exchange::devmode::DMPAPER_LETTER, "612 x 792 pts"},
    {0, exchange::devmode::DMPAPER_A5, "420 x 595 pts"},
    {2, exchange::devmode::DMPAPER_LETTER, "612 x 792 pts"},
    {2, exchange::devmode::DMPAPER_A5, "420 x 595 pts"},
};

}  // namespace

TEST_F(CupsPaperTest, APrintOnLetterOrA5HoldsEveryTextOfTheReport) {
    for (const PaperCase& c : kPapers) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " paper " + std::to_string(c.paper));
        const std::string marker = "Печатник " + std::to_string(uniqueMainHandle());
        load(c.kind, c.paper, marker);
        const int before = lastCupsJobId(*queue);
        ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
        expectWholeOnPaper(before, marker, prepare(), c.size);
    }
}

TEST_F(CupsPaperTest, ThePreviewsPrintOnLetterOrA5HoldsEveryTextOfTheReport) {
    for (const PaperCase& c : kPapers) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " paper " + std::to_string(c.paper));
        const std::string marker = "Печатник " + std::to_string(uniqueMainHandle());
        load(c.kind, c.paper, marker);
        const engine::PreparedReport report = prepare();
        const int before = lastCupsJobId(*queue);
        // What the preview's print does once the print dialog was accepted as it opened.
        QPrinter printer(QPrinter::HighResolution);
        std::string error;
        ASSERT_TRUE(render::setUpPrinter(printer, stage.printerChoice(), error)) << error;
        printer.setDocName(QStringLiteral("CupsPaperTest"));
        ASSERT_TRUE(render::printPreparedReport(printer, report, printer.pageLayout().pageSize(), error)) << error;
        expectWholeOnPaper(before, marker, report, c.size);
    }
}
