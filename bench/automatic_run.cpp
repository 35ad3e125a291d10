// One automatic run of the real program as a whole process, as the station makes it after
// an analysis: the station block created, VentrixDravik started with "/N=", "/R", "/F=" and
// waited for, over an instrument folder of 1,000 chromatograms (the helium set of three
// parallels, the given one last, among 997 earlier analyses that the parallel search must
// open and pass over). Wall time per run; the peak resident memory of the program
// (getrusage RUSAGE_CHILDREN ru_maxrss, in KiB) as a counter beside its bound of 8 MiB.
// Beside it, its floor: a
// process started that reads the same folder's headers with plain reads and ends; the run
// should stay within twice that ("per_floor"). The program opens the block under the
// station's real name: end-to-end tests started meanwhile wait for the benchmark to end.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/DayDate.h"
#include "bench/BesideFloor.h"
#include "journal/BuildFileList.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationRun.h"

namespace {

constexpr int kFileCount = 1000;
constexpr int kInstrument = 0;
constexpr double kPeakRssBoundKiB = 8 * 1024;

double at(int day, int hour, int minute) {
    double d = 0, t = 0;
    base::encodeDate(2025, 12, day, d);
    base::encodeTime(hour, minute, 0, 0, t);
    return d + t;
}

struct SetFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// The helium set as built: written again before each run, since a run stores its verdict
// and partners in them (a second run would take the recorded partners and search nothing).
std::vector<SetFile> makeFolder(const std::string& folder) {
    const testsupport::CalcSetBuilder set(testsupport::CalcSetSpec::helium(3));
    std::vector<SetFile> files;
    for (int i = 0; i < 3; ++i) {
        testsupport::ChromSpec spec = set.chromSpec(i);
        spec.analysisDate = at(17, 10, 20 * i);
        files.push_back({folder + set.fileName(i), testsupport::ChromBuilder(spec).bytes()});
    }
    // Earlier analyses of the instrument, one every 10 minutes over the days before: each is
    // a chromatogram the search reads and rejects by its date; every fifth evaluated before.
    for (int i = 0; i < kFileCount - 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.chr%s", i, i % 5 == 0 ? "3" : "");
        testsupport::ParallelChrom chrom(name, at(17, 8, 0) - (i + 1) / 144.0);
        if (i % 5 == 0) chrom.evaluated(true);
        testsupport::writeParallelChrom(folder, chrom);
    }
    return files;
}

std::string gSelf;  // this program, started again as the floor's process

std::string programFolder() {
    const std::string program = VENTRIX_PROGRAM;
    return std::filesystem::path(program).parent_path().string();
}

// The station's folders and the set, made once for every benchmark of the program.
struct Station {
    testsupport::StationRun run{programFolder()};
    std::vector<SetFile> set = makeFolder(run.chromFolder());

    // Restores the set; false when it could not be written.
    bool restore() const {
        for (const SetFile& f : set)
            if (!platform::writeWholeFile(f.path, f.bytes.data(), f.bytes.size())) return false;
        return true;
    }
    // One automatic run after the last analysis; true when it ended positive.
    bool runOnce() {
        return run.run(kInstrument, true, false, set.back().path) == 0 && run.station().StateCode(kInstrument) == 2;
    }
};

Station& station() {
    static Station s;
    return s;
}

// The floor of a run: a process started that reads every chromatogram header of the folder
// with plain reads (open, one 12126-byte read, close) and ends. This program plays that
// process itself (see main).
constexpr const char* kFloorArgument = "--floor-reads=";

int floorReads(const std::string& folder) {
    std::vector<std::string> names;
    journal::BuildFileList(folder + "*.chr*", journal::kFileAttrAny, names);
    std::vector<std::uint8_t> header(12126);
    std::size_t read = 0;
    for (const std::string& name : names) {
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, header.data(), header.size()) > 0) ++read;
        ::close(fd);
    }
    return read == names.size() && read == kFileCount ? 0 : 1;
}

bool floorOnce() {
    const platform::ProcessStart p =
        platform::startProcess(gSelf, {std::string(kFloorArgument) + station().run.chromFolder()});
    return p.started && platform::waitForProcess(p.pid) == 0;
}

void BM_AutomaticRunOverAThousandChromatograms(benchmark::State& state) {
    Station& s = station();
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.restore()) {
            state.SkipWithError("cannot restore the set");
            return;
        }
        state.ResumeTiming();
        if (!s.runOnce()) {
            state.SkipWithError("the run did not end positive");
            return;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_kib"] = benchmark::Counter(static_cast<double>(usage.ru_maxrss));
    state.counters["peak_rss_bound_kib"] = benchmark::Counter(kPeakRssBoundKiB);
    state.counters["chromatograms"] = benchmark::Counter(kFileCount);
}
BENCHMARK(BM_AutomaticRunOverAThousandChromatograms)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorProcessStartAndPlainReads(benchmark::State& state) {
    station();
    for (auto _ : state) {
        if (!floorOnce()) {
            state.SkipWithError("the floor process did not read every header");
            return;
        }
    }
    state.counters["chromatograms"] = benchmark::Counter(kFileCount);
}
BENCHMARK(BM_FloorProcessStartAndPlainReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run beside its floor (BesideFloor.h).
void BM_AutomaticRunBesideItsFloor(benchmark::State& state) {
    Station& s = station();
    TimeBesideFloor(
        state, [&s] { return s.restore(); }, [&s] { return s.runOnce(); }, floorOnce);
}
BENCHMARK(BM_AutomaticRunBesideItsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with(kFloorArgument))
        return floorReads(std::string(argv[1] + std::string_view(kFloorArgument).size()));
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
