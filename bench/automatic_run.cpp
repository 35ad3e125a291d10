// One automatic run of the real program as a whole process, as the station makes it after
// an analysis: the station block created, VentrixDravik started with "/N=", "/R", "/F=" and
// waited for, over an instrument folder of 10 and of 1,000 chromatograms (the helium set of
// three parallels, the given one last, among earlier analyses that the parallel search must
// open and pass over). The program opens the block under the station's real name: end-to-end
// tests started meanwhile wait for the benchmark to end.
//
// Beside each run, in the same round, its floors, each a process of its own that this
// program plays (see main):
// - "floor": starts, reads the folder's headers with plain reads (open, one 12126-byte read,
//   close), and makes one durable replacement of each file the run writes (the file's bytes
//   written into a temporary file beside it, flushed, renamed over it, the folder flushed);
//   the run should stay within 1.5 times this ("per_floor");
// - "reads": the same without the replacements ("per_reads").
// Counters: the run's own peak resident memory (wait4, KiB) beside its bound of 8 MiB, and,
// where strace is installed, the run's flushes (fsync, fdatasync) per file it wrote whole
// ("syncs_per_written_file", goal at most 2, from one traced run).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/DayDate.h"
#include "bench/ProcessTiming.h"
#include "journal/BuildFileList.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationRun.h"

namespace {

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
std::vector<SetFile> makeFolder(const std::string& folder, int fileCount) {
    std::filesystem::create_directories(folder);
    const testsupport::CalcSetBuilder set(testsupport::CalcSetSpec::helium(3));
    std::vector<SetFile> files;
    for (int i = 0; i < 3; ++i) {
        testsupport::ChromSpec spec = set.chromSpec(i);
        spec.analysisDate = at(17, 10, 20 * i);
        files.push_back({folder + set.fileName(i), testsupport::ChromBuilder(spec).bytes()});
    }
    // Earlier analyses of the instrument, one every 10 minutes over the days before: each is
    // a chromatogram the search reads and rejects by its date; every fifth evaluated before.
    for (int i = 0; i < fileCount - 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.chr%s", i, i % 5 == 0 ? "3" : "");
        testsupport::ParallelChrom chrom(name, at(17, 8, 0) - (i + 1) / 144.0);
        if (i % 5 == 0) chrom.evaluated(true);
        testsupport::writeParallelChrom(folder, chrom);
    }
    return files;
}

std::string gSelf;  // this program, started again as the floors' process

std::string programFolder() {
    const std::string program = VENTRIX_PROGRAM;
    return std::filesystem::path(program).parent_path().string();
}

// The files a run writes whole, as the trace of one run shows them (see countSyncs), taken
// before the first round; the durable floor replaces each once.
struct Traced {
    bool available = false;
    int syncs = 0;
    std::vector<std::string> writtenFiles;
};

// The station's folders, one folder of chromatograms per size, made once.
class Station {
public:
    Station() : run_(programFolder()) {}

    struct Folder {
        std::string path;
        int fileCount = 0;
        std::vector<SetFile> set;
        Traced traced;
    };

    Folder& folder(int fileCount) {
        auto it = folders_.find(fileCount);
        if (it == folders_.end()) {
            Folder f;
            f.path = run_.chromFolder() + std::to_string(fileCount) + "/";
            f.fileCount = fileCount;
            f.set = makeFolder(f.path, fileCount);
            it = folders_.emplace(fileCount, std::move(f)).first;
        }
        return it->second;
    }

    // Restores the set; false when it could not be written.
    static bool restore(const Folder& f) {
        for (const SetFile& s : f.set)
            if (!platform::writeWholeFile(s.path, s.bytes.data(), s.bytes.size())) return false;
        return true;
    }
    std::vector<std::string> arguments(const Folder& f) const {
        return {"/N=" + std::to_string(kInstrument), "/R", "/F=" + f.set.back().path};
    }
    std::string program() const { return run_.programFolder() + "VentrixDravik"; }
    // True when the run ended positive, as the station reads it from the block.
    bool positive(const benchsupport::ProcessEnd& end) const {
        return end.ended && end.exitCode == 0 && run_.station().stateCode(kInstrument) == 2;
    }
    const testsupport::StationRun& run() const { return run_; }

private:
    testsupport::StationRun run_;
    std::map<int, Folder> folders_;
};

Station& station() {
    static Station s;
    return s;
}

// The floors' process (see main): "--floor=<folder>", "--count=<n>", then "--replace=<path>"
// for each file to replace durably.
constexpr std::string_view kFloorArgument = "--floor=";
constexpr std::string_view kCountArgument = "--count=";
constexpr std::string_view kReplaceArgument = "--replace=";

bool replaceDurably(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!platform::readWholeFile(path, bytes, std::size_t{64} << 20)) return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1);
    const std::string temp = folder + ".floor-" + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return ok;
}

int floorProcess(int argc, char** argv) {
    std::string folder;
    std::size_t count = 0;
    std::vector<std::string> replaced;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with(kFloorArgument)) folder = a.substr(kFloorArgument.size());
        if (a.starts_with(kCountArgument)) count = std::stoul(std::string(a.substr(kCountArgument.size())));
        if (a.starts_with(kReplaceArgument)) replaced.emplace_back(a.substr(kReplaceArgument.size()));
    }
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
    for (const std::string& path : replaced)
        if (!replaceDurably(path)) return 2;
    return read == names.size() && read == count ? 0 : 1;
}

std::vector<std::string> floorArguments(const Station::Folder& f, bool durable) {
    std::vector<std::string> args = {std::string(kFloorArgument) + f.path,
                                     std::string(kCountArgument) + std::to_string(f.fileCount)};
    if (durable)
        for (const std::string& path : f.traced.writtenFiles)
            args.push_back(std::string(kReplaceArgument) + path);
    return args;
}

// One run under strace: its flushes, and the files it wrote whole (renamed into place,
// or written in place and flushed). Nothing when strace is not installed.
Traced traceOnce(Station& s, const Station::Folder& f) {
    Traced t;
    if (!std::filesystem::exists("/usr/bin/strace") || !Station::restore(f)) return t;
    const std::string log = s.run().programFolder() + "strace.log";
    std::vector<std::string> args = {
        "-f", "-qq", "-y", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", s.program()};
    for (const std::string& a : s.arguments(f))
        args.push_back(a);
    const benchsupport::ProcessEnd end = benchsupport::runProcess("/usr/bin/strace", args);
    if (!s.positive(end)) return t;
    std::ifstream in(log);
    std::set<std::string> synced, renamed;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" = 0") == std::string::npos) continue;
        const std::size_t open = line.find('<'), close = line.find('>', open);
        const bool sync = line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos;
        if (sync) {
            ++t.syncs;
            if (open != std::string::npos && close != std::string::npos)
                synced.insert(line.substr(open + 1, close - open - 1));
        }
        // renameat(dirfd<folder>, "temp", dirfd<folder>, "name") or rename("temp", "path").
        if (line.find("rename") != std::string::npos) {
            const std::size_t q2 = line.rfind('"'), q1 = line.rfind('"', q2 - 1);
            const std::size_t d1 = line.rfind('<', q1), d2 = line.find('>', d1);
            std::string name = line.substr(q1 + 1, q2 - q1 - 1);
            if (!name.starts_with("/") && d1 != std::string::npos && d2 < q1)
                name = line.substr(d1 + 1, d2 - d1 - 1) + "/" + name;
            renamed.insert(name);
        }
    }
    t.available = true;
    t.writtenFiles.assign(renamed.begin(), renamed.end());
    // A file flushed that was not renamed into place was written where it lies.
    for (const std::string& path : synced)
        if (!renamed.contains(path) && std::filesystem::is_regular_file(path)) t.writtenFiles.push_back(path);
    std::filesystem::remove(log);
    return t;
}

void BM_AutomaticRunBesideItsFloors(benchmark::State& state) {
    Station& s = station();
    Station::Folder& f = s.folder(static_cast<int>(state.range(0)));
    f.traced = traceOnce(s, f);
    benchsupport::PairedRounds durable, reads;
    long peakRss = 0;
    for (auto _ : state) {
        if (!Station::restore(f)) {
            state.SkipWithError("cannot restore the set");
            return;
        }
        const benchsupport::ProcessEnd run = benchsupport::runProcess(s.program(), s.arguments(f));
        const benchsupport::ProcessEnd floor = benchsupport::runProcess(gSelf, floorArguments(f, true));
        const benchsupport::ProcessEnd plain = benchsupport::runProcess(gSelf, floorArguments(f, false));
        if (!s.positive(run) || floor.exitCode != 0 || plain.exitCode != 0) {
            state.SkipWithError("the run or a floor failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        durable.add(run.seconds, floor.seconds);
        reads.add(run.seconds, plain.seconds);
        peakRss = std::max(peakRss, run.peakRssKiB);
    }
    durable.report(state, "run");
    state.counters["reads_ms"] = reads.perFloor() > 0 ? state.counters["run_ms"] / reads.perFloor() : 0;
    state.counters["per_reads"] = reads.perFloor();
    state.counters["peak_rss_kib"] = static_cast<double>(peakRss);
    state.counters["peak_rss_bound_kib"] = kPeakRssBoundKiB;
    state.counters["chromatograms"] = f.fileCount;
    if (f.traced.available) {
        state.counters["written_files"] = static_cast<double>(f.traced.writtenFiles.size());
        state.counters["syncs_per_written_file"] =
            f.traced.writtenFiles.empty() ? 0 : f.traced.syncs / static_cast<double>(f.traced.writtenFiles.size());
    }
}
BENCHMARK(BM_AutomaticRunBesideItsFloors)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]).starts_with(kFloorArgument)) return floorProcess(argc, argv);
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
