// The main window's start-up with five lists of 1,000 chromatograms each: the whole program
// from process start until its window is shown and painted with the lists filled (the
// program's start-up probe, VENTRIX_STARTUP_PROBE, tells the moment on its standard output),
// beside the five folder scans alone, and the same scans into the window's list views. The
// window's own share is the start-up less the scans; the list views' share is the scans into
// them less the scans alone. Goal: start-up under 1 s and within twice the scans alone, the
// list views adding at most 25% to the scans. Files are in the page cache after the first run, as at a real start.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ChromFolders.h"
#include "bench/ProcessTiming.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/ui/ChromListView.h"
#include "platform/FileHandle.h"
#include "tests/support/BinFolder.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

constexpr int kFilesPerList = 1000;
std::string gProgramFolder;
measurement::StateImage gState;

void makeProgramFolder(const std::string& root) {
    gState.setDefaults();
    gState.setCalcFolder(root + "calc");
    gState.setGradFolder1(root + "mix1");
    gState.setGradFolder2(root + "mix2");
    gState.setGradFolder3(root + "mix3");
    gState.setAccuracyFolder(root + "accuracy");
    for (const char* f : {"calc", "mix1", "mix2", "mix3", "accuracy"})
        benchsupport::writeChromFolder(root + f, kFilesPerList);
    testsupport::installMeasurementProgram(root, std::filesystem::path(VENTRIX_PROGRAM).parent_path().string());
}

// The state file as the benchmark means it: each run's closing rewrites it.
void resetState() {
    if (!platform::writeWholeFile(gProgramFolder + "statedravik.dat", gState.data(), measurement::StateImage::kSize))
        throw std::runtime_error("cannot write the state file");
}

// Starts the program and returns the seconds until it reported its window shown; -1 when
// it did not. Waits for the program to end afterwards.
double startUntilShown() {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string program = gProgramFolder + "VentrixDravik";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    double seconds = -1;
    if (rc == 0) {
        std::string line;
        char ch = 0;
        pollfd p{out[0], POLLIN, 0};
        while (::poll(&p, 1, 60000) > 0 && ::read(out[0], &ch, 1) == 1) {
            if (ch != '\n') {
                line.push_back(ch);
                continue;
            }
            if (line == "ventrix: shown") {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
            line.clear();
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    return seconds;
}

// The start-up beside its floor, the five scans alone, in paired rounds: "startup_ms",
// "floor_ms" and "per_floor" (goal at most 2).
void BM_MainWindowStartupBesideScans(benchmark::State& state) {
    measurement::StateImage image = gState;
    measurement::ChromFolderLists lists(image);
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        resetState();
        const double seconds = startUntilShown();
        const auto t0 = benchsupport::PairedRounds::Clock::now();
        lists.scanStoredFolders();
        const double scans = benchsupport::secondsSince(t0);
        if (seconds < 0 || lists.AccuracyListedCount() != kFilesPerList) {
            state.SkipWithError("the program did not report its window shown");
            break;
        }
        state.SetIterationTime(seconds);
        rounds.add(seconds, scans);
    }
    rounds.report(state, "startup");
}
BENCHMARK(BM_MainWindowStartupBesideScans)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FolderScansAlone(benchmark::State& state) {
    measurement::StateImage image = gState;
    measurement::ChromFolderLists lists(image);
    for (auto _ : state) {
        lists.scanStoredFolders();
        if (lists.CalcListedCount() != kFilesPerList) state.SkipWithError("not every chromatogram was listed");
    }
    state.SetItemsProcessed(state.iterations() * 5 * kFilesPerList);
}
BENCHMARK(BM_FolderScansAlone)->Unit(benchmark::kMillisecond);

void BM_FolderScansIntoListViews(benchmark::State& state) {
    measurement::StateImage image = gState;
    measurement::ChromFolderLists lists(image);
    std::vector<std::unique_ptr<measurement::ChromListView>> views;
    for (int i = 0; i < 5; ++i) {
        views.push_back(std::make_unique<measurement::ChromListView>(
            "ListView", lists.list(static_cast<measurement::SelectionList>(i))));
        views.back()->resize(850, 300);
        views.back()->show();
    }
    for (auto _ : state) {
        lists.scanStoredFolders();
        for (auto& v : views)
            v->repaint();
        if (lists.AccuracyListedCount() != kFilesPerList) state.SkipWithError("not every chromatogram was listed");
    }
    state.SetItemsProcessed(state.iterations() * 5 * kFilesPerList);
}
BENCHMARK(BM_FolderScansIntoListViews)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("VENTRIX_STARTUP_PROBE", "1", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    testsupport::TempDir dir;  // removed with its files at the end
    gProgramFolder = dir.path();
    makeProgramFolder(gProgramFolder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
