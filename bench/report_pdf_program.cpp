// The printing program as a whole process writing the PDF of a 100-row measurement report:
// the job published in shared memory as the measurement program publishes it (export
// format 1), VentrixPrintDravik started with its handle and waited for. Beside it, its
// floor: the same program started with a handle under which no job was published (it sets
// up Qt and the program's interface, finds nothing and ends). Goal: the run within 2.5
// times its floor ("per_floor"), the PDF at most 150 KB ("pdf_kb", 1,000 bytes a KB).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/ProcessTiming.h"
#include "tests/support/BinFolder.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

namespace {

constexpr int kRows = 100;

std::string printProgram() { return testsupport::binFolder() + "/VentrixPrintDravik"; }

// The job of every run, published again before each (the program takes it).
struct PdfJob {
    testsupport::TempDir folder;
    std::string path = folder.file("протокол.pdf");
    testsupport::JobPublisher publisher{testsupport::uniqueMainHandle()};
    // A handle of its own, under which nothing is ever published: the floor's.
    std::uint32_t emptyHandle = testsupport::uniqueMainHandle();
    std::vector<std::uint8_t> printer;
    std::vector<std::uint8_t> protocol;

    PdfJob() {
        // Without a display; the organisation's name from a configuration of our own.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        // As the measurement program publishes it on a machine without printers: an
        // export needs none, and the run does not depend on this machine's queues.
        exchange::INFORM_PRINTER_DATA printerData = testsupport::makePrinterData();
        printerData.PrinterIndex = exchange::kNoPrinterIndex;
        const auto p = printerData.toRecord();
        printer.assign(p.bytes.begin(), p.bytes.end());
        exchange::INFORM_PRINT_PROTOCOL header = testsupport::makeJobHeader(0);
        header.DoPreview = 0;
        header.DoExport = 1;
        header.ExportFormat = 1;
        header.ExportFileName = path;
        protocol =
            testsupport::protocolBytes(header, testsupport::reportStreamBytes(testsupport::makeCalcJobReport(kRows)));
    }

    // The job published, the PDF of the run before removed.
    bool publish() {
        std::error_code error;
        std::filesystem::remove(path, error);
        return !error && publisher.publish(&printer, &protocol);
    }
    static bool runWith(std::uint32_t handle, int status) {
        const benchsupport::ProcessEnd end = benchsupport::runProcess(printProgram(), {std::to_string(handle)});
        return end.ended && end.exitCode == status;
    }
    bool run() const { return runWith(publisher.handle(), 0) && std::filesystem::exists(path); }
    bool floor() const { return runWith(emptyHandle, 1); }
};

PdfJob& job() {
    static PdfJob j;
    return j;
}

void setFileCounters(benchmark::State& state) {
    std::error_code error;
    const auto size = std::filesystem::file_size(job().path, error);
    state.counters["pdf_kb"] = error ? -1.0 : static_cast<double>(size) / 1000.0;
    state.counters["rows"] = kRows;
}

void BM_PdfOfAHundredRowsByTheProgram(benchmark::State& state) {
    PdfJob& j = job();
    for (auto _ : state) {
        state.PauseTiming();
        const bool published = j.publish();
        state.ResumeTiming();
        if (!published || !j.run()) {
            state.SkipWithError("the program did not write the PDF");
            return;
        }
    }
    setFileCounters(state);
}
BENCHMARK(BM_PdfOfAHundredRowsByTheProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorTheProgramWithoutAJob(benchmark::State& state) {
    for (auto _ : state)
        if (!job().floor()) {
            state.SkipWithError("the program without a job did not end with status 1");
            return;
        }
}
BENCHMARK(BM_FloorTheProgramWithoutAJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfOfAHundredRowsBesideItsFloor(benchmark::State& state) {
    PdfJob& j = job();
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        if (!j.publish()) {
            state.SkipWithError("cannot publish the job");
            return;
        }
        const auto t0 = benchsupport::PairedRounds::Clock::now();
        const bool ran = j.run();
        const double runSeconds = benchsupport::secondsSince(t0);
        const auto t1 = benchsupport::PairedRounds::Clock::now();
        const bool floored = j.floor();
        const double floorSeconds = benchsupport::secondsSince(t1);
        if (!ran || !floored) {
            state.SkipWithError("the run or its floor failed");
            return;
        }
        rounds.add(runSeconds, floorSeconds);
    }
    rounds.report(state, "run");
    setFileCounters(state);
}
BENCHMARK(BM_PdfOfAHundredRowsBesideItsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
