// A real print: the measurement program's hand-off publishes a print job for the cups-pdf
// queue (three copies, landscape); the real VentrixPrintDravik takes it from the shared
// memory and prints it there. The queue holds the job with the options it was given, the
// document it took holds the report's texts, and cups-pdf writes it out as a PDF.
//
// cups-pdf makes its PDF out of PostScript, in which the embedded fonts lose the mapping of
// their glyphs to letters; the texts are read from the document the queue received, the
// PDF the program sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "exchange/PrintJobRecords.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/reports/PrintJob.h"
#include "platform/ProcessStart.h"
#include "printing/render/ReportPrinter.h"
#include "tests/printing/app/CupsJobs.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace testsupport;

namespace {

std::string printProgram() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VentrixPrintDravik";
}

}  // namespace

TEST(CupsPrintProgram, PrintsTheJobOnTheQueueWithItsCopiesAndOrientation) {
    const std::optional<std::string> queue = cupsPdfQueue();
    if (!queue) GTEST_SKIP() << "no CUPS queue with the cups-pdf backend (scripts/start-cups.sh sets one up)";
    // The printer index counts in the printing program's own list of printers.
    const std::vector<std::string> printers = printing::render::systemPrinterNames();
    const auto at = std::find(printers.begin(), printers.end(), *queue);
    ASSERT_NE(at, printers.end()) << *queue << " is not among Qt's printers";
    const int before = lastCupsJobId(*queue);

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TempDir folder;
    const std::string link = folder.file(std::string(measurement::texts::kPrintProgram));
    ASSERT_EQ(::symlink(printProgram().c_str(), link.c_str()), 0);
    exchange::TMemoryWorker worker;
    worker.MainHandle = uniqueMainHandle();
    ASSERT_TRUE(exchange::CreateConfigMapping(worker));

    namespace dm = exchange::devmode;
    using Value = exchange::INFORM_PRINTER_DATA::DevModeValue;
    measurement::PrintJobInput input;
    input.printer.anyPrinter = true;
    input.printer.index = static_cast<std::int32_t>(at - printers.begin());
    input.printer.landscape = true;
    input.printer.devModeLocked = true;
    input.printer.dmFields = dm::DM_ORIENTATION | dm::DM_PAPERSIZE | dm::DM_COPIES | dm::DM_DUPLEX;
    input.printer.dm[Value::dmOrientation] = dm::DMORIENT_LANDSCAPE;
    input.printer.dm[Value::dmPaperSize] = dm::DMPAPER_A4;
    input.printer.dm[Value::dmCopies] = 3;
    input.printer.dm[Value::dmDuplex] = dm::DMDUP_SIMPLEX;
    // The operator's name tells this job from any other on the queue.
    const std::string marker = "Печатник " + std::to_string(worker.MainHandle);
    CalcJobReport report = makeCalcJobReport(12);
    report.block.Operator = marker;
    input.reportStream = reportStreamBytes(report);

    RecordingMessageBox box;
    measurement::PrintJobContext ctx{worker, box, folder.path()};
    const measurement::PrintJobOutcome o =
        measurement::StartPrintJob(ctx, input, exchange::ControlKind::Measurement, exchange::PrintAction::Print);
    ASSERT_EQ(o.result, measurement::PrintJobResult::Started);
    ASSERT_EQ(platform::waitForProcess(o.printingProcess), 0);
    const exchange::TMemConfig seen = sharedControlRecord(worker.MainHandle);
    EXPECT_EQ(seen.ProtocolReady, 0);
    EXPECT_EQ(seen.PrinterDataReady, 0);

    // The job on the queue whose document carries the marker (read while the queue holds it),
    // then the same job once the backend is done with it.
    std::string text;
    const std::string document = folder.file("document.pdf");
    const std::optional<CupsJob> found = waitForCupsJobWith(*queue, before, marker, document, text);
    ASSERT_TRUE(found) << "no job of this program on " << *queue;
    CupsJob printed = *found;
    ASSERT_TRUE(waitUntilCupsJobCompleted(*queue, printed)) << "job " << printed.id << " never finished";
    EXPECT_EQ(printed.name, "CalcGost");
    EXPECT_EQ(printed.copies, 3);
    EXPECT_TRUE(printed.landscape);
    for (const std::string& s :
         {std::string("VentrixDravik 1.2.0.3"), std::string("Контроль измерений по МВИ № 1 - 08"),
          std::string("1 проба 1.chr"), std::string("Компонент 11 11,35"), "Оператор: " + marker})
        EXPECT_NE(text.find(s), std::string::npos) << s << " in:\n" << text;
    // Its pages are turned: wider than high.
    const auto info = pdfInfo(document);
    EXPECT_NE(info.at("Page size").find("842"), std::string::npos) << info.at("Page size");
    EXPECT_LT(info.at("Page size").find("842"), info.at("Page size").find("595"));

    // And the queue's backend wrote it out.
    const std::string output = waitForCupsPdfOutput(*queue, printed);
    ASSERT_FALSE(output.empty()) << "cups-pdf wrote nothing for job " << printed.id << " into "
                                 << cupsPdfOutputFolder();
    EXPECT_GE(std::stoi(pdfInfo(output)["Pages"]), 1);
    // cups-pdf writes into the user's home: the test leaves nothing there.
    EXPECT_TRUE(std::filesystem::remove(output));
    EXPECT_EQ(cupsPdfOutputOf(printed.id), "");
}
