// Two real processes: the measurement program's hand-off publishes an export job in
// format 1, the real VentrixPrintDravik takes it from the shared memory and writes the PDF.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/reports/PrintJob.h"
#include "platform/ProcessStart.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace testsupport;

namespace {

// Finds the built program through VENTRIX_BIN_DIR, or the current directory when that is unset.
std::string printProgram() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VentrixPrintDravik";
}

}  // namespace

TEST(PdfExportProgram, TheProgramWritesThePdfOfAJobTakenFromSharedMemory) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TempDir folder;
    TempDir registry;
    // The config home is redirected to a temporary folder holding the organisation name as a
    // registry file; the PDF's Author must come from it.
    ScopedEnv config("XDG_CONFIG_HOME", registry.path().c_str());
    std::filesystem::create_directories(registry.file("registry/Software/Ventrix/Organization"));
    std::ofstream(registry.file("registry/Software/Ventrix/Organization/default")) << "Лаборатория №2\n";
    const std::string link = folder.file(std::string(measurement::texts::kPrintProgram));
    // The link gives the built binary the name the hand-off starts, inside the folder passed to
    // the context below.
    ASSERT_EQ(::symlink(printProgram().c_str(), link.c_str()), 0);

    exchange::TMemoryWorker worker;
    worker.MainHandle = uniqueMainHandle();
    // The control mapping must exist before the hand-off can publish into it.
    ASSERT_TRUE(exchange::CreateConfigMapping(worker));
    testsupport::RecordingMessageBox box;
    measurement::PrintJobInput input;
    input.printer.anyPrinter = false;
    input.settings.ReportFormat = 1;
    input.settings.ReportPath = folder.file("протокол контроля.pdf");
    // 40 rows make a report of more than one page, which the page checks below need.
    CalcJobReport report = makeCalcJobReport(40);
    report.block.Operator = "Иванова А.";
    input.reportStream = reportStreamBytes(report);

    measurement::PrintJobContext ctx{worker, box, folder.path()};
    const measurement::PrintJobOutcome o =
        measurement::StartPrintJob(ctx, input, exchange::ControlKind::Measurement, exchange::PrintAction::Export);
    ASSERT_EQ(o.result, measurement::PrintJobResult::Started);
    // A zero exit code plus both ready flags cleared shows the child took the job and finished.
    EXPECT_EQ(platform::waitForProcess(o.printingProcess), 0);
    const exchange::TMemConfig seen = sharedControlRecord(worker.MainHandle);
    EXPECT_EQ(seen.ProtocolReady, 0);
    EXPECT_EQ(seen.PrinterDataReady, 0);

    const std::string pdf = input.settings.ReportPath;
    auto info = pdfInfo(pdf);
    EXPECT_EQ(info["Author"], "Лаборатория №2");
    EXPECT_EQ(info["Creator"], "VentrixGas");
    const int pages = std::stoi(info["Pages"]);
    EXPECT_GE(pages, 2);
    const std::string text = pdfText(pdf);
    // The footer is checked as "2/" followed by the total page count.
    for (const std::string& s :
         {std::string("VentrixDravik 1.2.0.3"), std::string("Контроль измерений по МВИ № 1 - 08"),
          std::string("1 проба 1.chr"), std::string("Компонент 39 39,35 39,45 39,55 39,65"),
          std::string("Оператор: Иванова А."), "2/" + std::to_string(pages)})
        EXPECT_NE(text.find(s), std::string::npos) << s << " in:\n" << text;
}
