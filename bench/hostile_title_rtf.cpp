// The measurement report with a hostile title block, read, prepared and written as PDF, as
// the printing program does for a job: 14 MB of words, a 15 MB line, 49,999 paragraphs and
// 199,999 runs (each within the reader's bounds). Floor: each ends within 30 s and 1 GiB,
// with a PDF or a refusal that names the file. Run each alone to read its peak memory:
//   build/bench/ventrix_bench_hostile_title_rtf --benchmark_filter=Line

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "base/Clock.h"
#include "bench/OffscreenGuiMain.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// Binary megabyte, 1,048,576 bytes; the file sizes below are counted in it.
constexpr std::size_t kMegabyte = 1u << 20;

// Appends "a " until the text, header included, reaches 14 MiB (14,680,064 bytes), so the title is
// millions of one-letter words in a single paragraph.
std::string wordsFile() {
    std::string s = "{\\rtf1\\ansi ";
    while (s.size() < 14 * kMegabyte)
        s += "a ";
    return s + "}";
}

// Fifteen MiB of 'x' with no space or break, so the line has no place to wrap.
std::string lineFile() { return "{\\rtf1\\ansi " + std::string(15 * kMegabyte, 'x') + "}"; }

// Each "слово " is 11 bytes in UTF-8, so the loop stops at 28 copies, 308 bytes; that paragraph is
// then repeated 49,999 times, each ended by \par.
std::string paragraphsFile() {
    std::string s = "{\\rtf1\\ansi ";
    std::string paragraph;
    while (paragraph.size() < 300)
        paragraph += "слово ";
    for (int i = 0; i < 49999; ++i)
        s += paragraph + "\\par ";
    return s + "}";
}

std::string runsFile() {
    std::string s = "{\\rtf1\\ansi ";
    // Even i switches bold on and odd switches it off, so every word is a run of its own.
    for (int i = 0; i < 199999; ++i)
        s += i % 2 ? "\\b0 run " : "\\b run ";
    return s + "}";
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB and is the peak of the whole process, so a benchmark run after
    // another reports at least the earlier one's peak.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Writes the hostile content once, then per iteration decodes a ten-row calculation job, points
// its title block at that file, reads the RTF blocks and prepares the report, writing a PDF unless
// preparation refuses.
void printTitle(benchmark::State& state, const std::string& content) {
    testsupport::TempDir folder;
    const std::string rtf = folder.file("title.rtf");
    std::ofstream(rtf, std::ios::binary) << content;
    const std::string pdfPath = folder.file("report.pdf");
    bool refused = false;
    std::size_t pages = 0;
    for (auto _ : state) {
        printing::TVizeroPrintDataModule m;
        const auto printer = testsupport::makePrinterData().toRecord();
        const auto protocol = testsupport::protocolBytes(
            testsupport::makeJobHeader(0), testsupport::reportStreamBytes(testsupport::makeCalcJobReport(10)));
        if (!printing::decodePrintJob(printer.view(), 36, protocol, m.Job).ok()) throw std::runtime_error("bad job");
        // Assigned after decoding, so it replaces whatever title file the decoded job named.
        m.Job.PrintProtocol.TitleRTFFileName = rtf;
        m.WorkReport = m.reportOfKind(0);
        m.fillReportOfJob();
        m.readRtfBlocks();
        printing::render::QtTextMeasurer measurer;
        printing::engine::PreparedReport report;
        std::string error;
        // A refusal counts as a valid outcome, but only if the error text contains the file's
        // path.
        refused = !printing::prepareWorkReport(m, measurer, base::currentClock(), report, error);
        if (refused) {
            if (error.find(rtf) == std::string::npos) throw std::runtime_error("refused without the file: " + error);
            // Skips the PDF, so pages keeps its previous value, 0 on the single iteration.
            continue;
        }
        pages = report.pages.size();
        printing::render::PdfExport pdf(printing::render::pdfExportInfo("Лаборатория"));
        if (!pdf.Write(report, pdfPath)) throw std::runtime_error(pdf.errorString());
    }
    // The counters hold the last iteration, which under Iterations(1) is the only one.
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MiB"] = peakMiB();
    state.SetLabel("floor: 30 s, 1024 MiB");
}

void BM_TitleOfWords(benchmark::State& state) { printTitle(state, wordsFile()); }
void BM_TitleOfOneLine(benchmark::State& state) { printTitle(state, lineFile()); }
void BM_TitleOfParagraphs(benchmark::State& state) { printTitle(state, paragraphsFile()); }
void BM_TitleOfRuns(benchmark::State& state) { printTitle(state, runsFile()); }
BENCHMARK(BM_TitleOfWords)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TitleOfOneLine)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TitleOfParagraphs)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TitleOfRuns)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
