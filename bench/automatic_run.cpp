// One automatic run of the real program as a whole process, as the station makes it after
// an analysis: the station block created, VentrixDravik started with "/N=", "/R", "/F=" and
// waited for, over an instrument folder of 1,000 chromatograms (the helium set of three
// parallels, the given one last, among 997 earlier analyses that the parallel search must
// open and pass over). Wall time per run; the peak resident memory of the program
// (getrusage RUSAGE_CHILDREN ru_maxrss, in KiB) as a counter. The program opens the block
// under the station's real name: run it while no end-to-end test runs.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/DayDate.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationRun.h"

namespace {

constexpr int kFileCount = 1000;
constexpr int kInstrument = 0;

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

std::string programFolder() {
    const std::string program = VENTRIX_PROGRAM;
    return std::filesystem::path(program).parent_path().string();
}

void BM_AutomaticRunOverAThousandChromatograms(benchmark::State& state) {
    testsupport::StationRun station(programFolder());
    const std::vector<SetFile> set = makeFolder(station.chromFolder());
    const std::string given = set.back().path;
    for (auto _ : state) {
        state.PauseTiming();
        for (const SetFile& f : set) {
            if (!platform::writeWholeFile(f.path, f.bytes.data(), f.bytes.size())) {
                state.SkipWithError("cannot restore the set");
                return;
            }
        }
        state.ResumeTiming();
        const int status = station.run(kInstrument, true, false, given);
        if (status != 0 || station.station().StateCode(kInstrument) != 2) {
            state.SkipWithError("the run did not end positive");
            return;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_kib"] = benchmark::Counter(static_cast<double>(usage.ru_maxrss));
    state.counters["chromatograms"] = benchmark::Counter(kFileCount);
}
BENCHMARK(BM_AutomaticRunOverAThousandChromatograms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
