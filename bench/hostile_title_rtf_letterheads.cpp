// The printing program as a whole process given a hostile title block within the reader's
// 16 MB: the measurement report exported as PDF (export format 1) by VentrixPrintDravik,
// started with the job's handle and waited for. The letterheads: one table row of 63 cells of
// 10,000, 30,000 or 100,000 words each (and of 3,000 and 4,400, which are printed over tens of
// pages); 200 copies of a 16x16 JPEG whose header declares 5500x5500 pixels; a font table of
// 4,096 families each used at 40 sizes; letters of half a point, a letter a line, in a column
// and in the 63 cells of a row (600,000 of them are printed, 15 MB refused). Goal for each: the
// program ends within 30 s and 1 GiB of peak memory ("seconds", "peak_MiB"), the job taken
// ("taken"), with the PDF written ("pdf_MB", "exit" 0) or the block refused with the reason
// ("exit" 2).
//   build/bench/ventrix_bench_hostile_title_rtf_letterheads --benchmark_filter=Pictures

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/OffscreenGuiMain.h"
#include "bench/ProcessTiming.h"
#include "tests/support/BinFolder.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"
#include "tests/support/qt/LyingJpeg.h"

namespace {

std::string printProgram() { return testsupport::binFolder() + "/VentrixPrintDravik"; }

// One row of 63 cells a ninth of an inch wide, each of `words` one-letter words: every word
// stands on a line of its own.
std::string wideRowFile(int words) {
    std::string s = "{\\rtf1\\ansi\\trowd";
    for (int c = 1; c <= 63; ++c)
        s += "\\cellx" + std::to_string(160 * c);
    s += "\\intbl ";
    std::string cell;
    cell.reserve(2 * static_cast<std::size_t>(words));
    for (int w = 0; w < words; ++w)
        cell += "a ";
    for (int c = 0; c < 63; ++c)
        s += cell + "\\cell ";
    return s + "\\row}";
}

std::string picturesFile() {
    static const char* hex = "0123456789abcdef";
    std::string data;
    for (const unsigned char b : testsupport::lyingJpeg(5500, 5500)) {
        data += hex[b >> 4];
        data += hex[b & 15];
    }
    std::string s = "{\\rtf1\\ansi ";
    for (int i = 0; i < 200; ++i)
        s += "{\\pict\\jpegblip\\picw5500\\pich5500 " + data + "}";
    return s + "}";
}

std::string fontsFile() {
    std::string s = "{\\rtf1\\ansi{\\fonttbl";
    for (int f = 0; f < 4096; ++f)
        s += "{\\f" + std::to_string(f) + "\\fnil Family " + std::to_string(f) + ";}";
    s += "}";
    for (int f = 0; f < 4096; ++f)
        for (int size = 0; size < 40; ++size)
            s += "\\f" + std::to_string(f) + "\\fs" + std::to_string(16 + 2 * size) + " a ";
    return s + "}";
}

// Letters of half a point, a letter a line: in a column indented to nothing, or in the 63 cells
// of a row, each a twip wide.
std::string tinyColumnFile(std::size_t letters) {
    return "{\\rtf1\\ansi\\fs1\\li31680 " + std::string(letters, 'x') + "}";
}
std::string tinyRowFile(std::size_t letters) {
    std::string s = "{\\rtf1\\ansi\\fs1\\trowd";
    for (int c = 1; c <= 63; ++c)
        s += "\\cellx" + std::to_string(c);
    s += "\\intbl ";
    const std::string cell(letters / 63, 'x');
    for (int c = 0; c < 63; ++c)
        s += cell + "\\cell ";
    return s + "\\row}";
}

// The job: the measurement report of ten rows exported as PDF with the title block.
struct LetterheadJob {
    testsupport::TempDir folder;
    std::string title = folder.file("титул.rtf");
    std::string pdf = folder.file("протокол.pdf");
    testsupport::JobPublisher publisher{testsupport::uniqueMainHandle()};
    testsupport::PdfExportJob records = testsupport::makePdfExportJob(pdf, 10, title);

    explicit LetterheadJob(const std::string& content) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        std::ofstream(title, std::ios::binary) << content;
    }
};

void printLetterhead(benchmark::State& state, const std::string& content) {
    LetterheadJob job(content);
    benchsupport::ProcessEnd end;
    bool taken = false;
    for (auto _ : state) {
        std::filesystem::remove(job.pdf);
        if (!job.publisher.publish(&job.records.printer, &job.records.protocol)) {
            state.SkipWithError("cannot publish the job");
            return;
        }
        end = benchsupport::runProcess(printProgram(), {std::to_string(job.publisher.handle())});
        const exchange::TMemConfig seen = job.publisher.shared();
        taken = seen.ProtocolReady == 0 && seen.PrinterDataReady == 0;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(job.pdf, error);
    state.counters["rtf_MB"] = static_cast<double>(content.size()) / 1e6;
    state.counters["seconds"] = end.seconds;
    state.counters["peak_MiB"] = static_cast<double>(end.peakRssKiB) / 1024.0;
    state.counters["exit"] = end.ended ? end.exitCode : -1;
    state.counters["taken"] = taken ? 1 : 0;
    state.counters["pdf_MB"] = error ? -1.0 : static_cast<double>(size) / 1e6;
    state.SetLabel("goal: 30 s, 1024 MiB, taken");
}

void BM_LetterheadOfAWideRow(benchmark::State& state) {
    printLetterhead(state, wideRowFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LetterheadOfAWideRow)
    ->Arg(3000)
    ->Arg(4400)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->ArgName("words_per_cell")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_LetterheadOf200LyingPictures(benchmark::State& state) { printLetterhead(state, picturesFile()); }
BENCHMARK(BM_LetterheadOf200LyingPictures)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_LetterheadOf4096FontsAt40Sizes(benchmark::State& state) { printLetterhead(state, fontsFile()); }
BENCHMARK(BM_LetterheadOf4096FontsAt40Sizes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// In a column (0) or in a row (1).
void BM_LetterheadOfTinyLetters(benchmark::State& state) {
    const auto letters = static_cast<std::size_t>(state.range(1));
    printLetterhead(state, state.range(0) == 0 ? tinyColumnFile(letters) : tinyRowFile(letters));
}
BENCHMARK(BM_LetterheadOfTinyLetters)
    ->ArgsProduct({{0, 1}, {600000, 15 << 20}})
    ->ArgNames({"in_row", "letters"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

// Qt makes the JPEG.
int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
