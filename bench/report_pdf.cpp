// The measurement report of 100 rows: preparing it (two passes, text measured with Qt's
// fonts) and writing its PDF (painting, the qpdf rewrite, the rename). Goal: both together
// under 100 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>

#include "base/Clock.h"
#include "bench/OffscreenGuiMain.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// Decodes a 100-row calculation report (job header 0) into m.Job, then takes report kind 0 as the
// work report and fills it from the job. A failed decode throws, so the benchmark stops instead of
// timing an empty job.
void loadJob(printing::TVizeroPrintDataModule& m) {
    const auto printer = testsupport::makePrinterData().toRecord();
    const auto protocol = testsupport::protocolBytes(
        testsupport::makeJobHeader(0), testsupport::reportStreamBytes(testsupport::makeCalcJobReport(100)));
    if (!printing::decodePrintJob(printer.view(), 36, protocol, m.Job).ok()) throw std::runtime_error("bad job");
    m.WorkReport = m.reportOfKind(0);
    m.fillReportOfJob();
}

void prepare(printing::TVizeroPrintDataModule& m, printing::render::QtTextMeasurer& measurer,
             printing::engine::PreparedReport& report) {
    std::string error;
    // Turns a failed preparation into an exception carrying its error text, so a broken run cannot
    // pass as a fast one.
    if (!printing::prepareWorkReport(m, measurer, base::currentClock(), report, error)) throw std::runtime_error(error);
}

// The job is loaded once, outside the timed loop, so only preparation is measured. One measurer
// serves every iteration, unlike the PDF benchmark, while each iteration prepares into a newly
// constructed report.
void BM_PrepareHundredRows(benchmark::State& state) {
    printing::TVizeroPrintDataModule m;
    loadJob(m);
    printing::render::QtTextMeasurer measurer;
    for (auto _ : state) {
        printing::engine::PreparedReport report;
        prepare(m, measurer, report);
        // Uses the page count so the compiler cannot treat the preparation as unused work.
        benchmark::DoNotOptimize(report.pages.size());
    }
}
BENCHMARK(BM_PrepareHundredRows)->Unit(benchmark::kMillisecond);

// Each iteration writes the PDF again to the same path inside the temporary folder, replacing the
// previous iteration's file. Any write failure throws with the exporter's error text.
void BM_PrepareAndWritePdfHundredRows(benchmark::State& state) {
    printing::TVizeroPrintDataModule m;
    loadJob(m);
    testsupport::TempDir folder;
    const std::string path = folder.file("report.pdf");
    for (auto _ : state) {
        // A fresh measurer each time, as each job of the program starts with one.
        printing::render::QtTextMeasurer measurer;
        printing::engine::PreparedReport report;
        prepare(m, measurer, report);
        // A new exporter is made in every iteration, so its setup cost counts toward the measured
        // time.
        printing::render::PdfExport pdf(printing::render::pdfExportInfo("Лаборатория"));
        if (!pdf.Write(report, path)) throw std::runtime_error(pdf.errorString());
    }
}
BENCHMARK(BM_PrepareAndWritePdfHundredRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
