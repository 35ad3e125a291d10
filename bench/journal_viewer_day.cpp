// The journal viewer opening a large day, as a process of its own (this program started
// again with "--viewer=<program folder>"): the window built and shown, the day read to its
// end by the window's own steps. Per day: the peak resident memory of that process (its own
// VmHWM: a spawned child's ru_maxrss starts from its parent's) beside its floor, the same
// window on a day of one event (what Qt and the window cost without a day), and the goal,
// 256 MiB for any day within the reader's 32 MB limit; the time until the day is read, and the
// longest turn of the event loop meanwhile (how long the window did not answer). Days: 30 MB of
// 155-byte lines, the limit in 14-byte events, the limit in lines of one byte ("a\n", the most
// lines a day can hold, each shown as a damaged line), one line of 32 MB.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "journal/LogLineCodec.h"
#include "journalviewer/JournalDays.h"
#include "journalviewer/app/JournalViewerWindow.h"
#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view kViewerArgument = "--viewer=";
constexpr double kGoalMiB = 256;

enum Day { Lines155, ShortLinesAtTheLimit, OneByteLinesAtTheLimit, OneLongLine, OneEvent, DayCount };
constexpr const char* kDayNames[] = {"30 MB of 155-byte lines", "32 MB of 14-byte lines", "32 MB of a\\n",
                                     "one 32 MB line", "one event"};

std::string gSelf;
std::string gFolders[DayCount];  // program folders, one per day

// An event line as the writer writes it, padded to `length` bytes with its CR LF.
std::string eventLine(int i, std::size_t length) {
    char head[64];
    std::snprintf(head, sizeof head, "%.7g\t0\t1\t10\t", (i % 86400) / 86400.0);
    std::string line = std::string(head) + "Measurement done, files: " + std::to_string(i) + ".chr ";
    line.resize(length - 3, 'x');
    line += '\t';
    journal::EncodeLogStr(line);
    return line + "\r\n";
}

// Writes the day file of the kind into a new program folder under root.
std::string writeDay(const std::string& root, Day day) {
    const std::string program = root + "day" + std::to_string(day) + "/";
    const std::string folder = journalviewer::journalFolder(program, 0);
    platform::createFolder(program);
    platform::createFolder(program + "Journals_Dravik");
    platform::createFolder(folder);
    std::string bytes;
    switch (day) {
        case Lines155:
            for (int i = 0; bytes.size() < 30'000'000; ++i)
                bytes += eventLine(i, 155);
            break;
        case ShortLinesAtTheLimit: {
            std::string line = "0.5\t0\t1\t5\tx\t";
            journal::EncodeLogStr(line);
            line += "\r\n";
            while (bytes.size() + line.size() <= journalviewer::kMaxDayFileBytes)
                bytes += line;
            break;
        }
        case OneByteLinesAtTheLimit:
            bytes.reserve(journalviewer::kMaxDayFileBytes);
            while (bytes.size() + 2 <= journalviewer::kMaxDayFileBytes)
                bytes += "a\n";
            break;
        case OneLongLine: bytes = eventLine(0, journalviewer::kMaxDayFileBytes); break;
        case OneEvent:
        case DayCount: bytes = eventLine(0, 155); break;
    }
    if (!platform::writeWholeFile(folder + "10-3-2021.g_log", bytes.data(), bytes.size()))
        throw std::runtime_error("cannot write the day file");
    return program;
}

// The peak resident memory of this process, in KiB; -1 when unknown.
double peakResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

// The viewer's side: reads the day to its end and reports "<ms to read> <longest turn ms>
// <peak KiB>".
int viewDay(int argc, char** argv, const std::string& programFolder) {
    QApplication app(argc, argv);
    const Clock::time_point start = Clock::now();
    journalviewer::JournalViewerWindow window(programFolder, 0);
    window.show();
    Clock::duration longest{};
    while (window.model().loading()) {
        const Clock::time_point t = Clock::now();
        QCoreApplication::processEvents();
        longest = std::max(longest, Clock::now() - t);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window.model().lines().size() == 0) return 1;
    std::printf("%.1f %.1f %.0f\n", ms, std::chrono::duration<double, std::milli>(longest).count(), peakResidentKiB());
    return 0;
}

struct ViewerRun {
    bool ok = false;
    double peakMiB = 0;
    double readMs = 0;
    double longestTurnMs = 0;
};

ViewerRun runViewer(const std::string& programFolder) {
    ViewerRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string argument = std::string(kViewerArgument) + programFolder;
    char* argv[] = {gSelf.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return run;
    }
    std::string reply;
    char buf[128];
    pollfd p{out[0], POLLIN, 0};
    ssize_t n = 0;
    while (::poll(&p, 1, 600000) > 0 && (n = ::read(out[0], buf, sizeof buf)) > 0)
        reply.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.ok = std::sscanf(reply.c_str(), "%lf %lf %lf", &run.readMs, &run.longestTurnMs, &run.peakMiB) == 3 &&
             run.peakMiB > 0;
    run.peakMiB /= 1024.0;
    return run;
}

void BM_ViewerOpensALargeDay(benchmark::State& state) {
    const Day day = static_cast<Day>(state.range(0));
    state.SetLabel(kDayNames[day]);
    double peak = 0, longest = 0, floorPeak = 0;
    for (auto _ : state) {
        const ViewerRun run = runViewer(gFolders[day]);
        state.PauseTiming();
        const ViewerRun floor = runViewer(gFolders[OneEvent]);
        state.ResumeTiming();
        if (!run.ok || !floor.ok) {
            state.SkipWithError("the viewer did not read the day");
            return;
        }
        state.SetIterationTime(run.readMs / 1000.0);
        peak = std::max(peak, run.peakMiB);
        longest = std::max(longest, run.longestTurnMs);
        floorPeak = std::max(floorPeak, floor.peakMiB);
    }
    state.counters["peak_rss_mib"] = peak;
    state.counters["floor_rss_mib"] = floorPeak;
    state.counters["goal_mib"] = kGoalMiB;
    state.counters["per_goal"] = peak / kGoalMiB;  // within the goal below 1
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_ViewerOpensALargeDay)
    ->DenseRange(Lines155, OneLongLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 2 && std::string_view(argv[1]).starts_with(kViewerArgument))
        return viewDay(argc, argv, std::string(argv[1] + kViewerArgument.size()));
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    gSelf.assign(self, static_cast<std::size_t>(n));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    testsupport::TempDir dir;  // removed with its files at the end
    for (int day = 0; day < DayCount; ++day)
        gFolders[day] = writeDay(dir.path(), static_cast<Day>(day));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
