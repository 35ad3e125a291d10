// The folder scan of chromatogram headers at 1,000 and at 100,000 files, beside its floor,
// the same headers read with plain reads (open, one 12126-byte read, close), so the cost of
// the scan's own work (the read-write open, the header read, the checks and the list lines)
// shows against the file system's. The files are in the page cache (the folder is scanned
// once before timing). Each round runs one scan and one pass of plain reads back to back,
// so a machine that other work slows down slows both alike: "scan_ms" and "floor_ms" per
// round, "per_floor" the scan's time as a multiple of the floor's, and "share" the scan's
// rate as a share of the plain reads' rate (goal at least 0.9). Files per second are
// reported as items per second.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ChromFolders.h"
#include "bench/ProcessTiming.h"
#include "journal/BuildFileList.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/ChromHeader.h"
#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

namespace {

// The folders, one per size, made when first asked for and removed at the end.
class Folders {
public:
    const std::string& folder(int fileCount) {
        auto it = folders_.find(fileCount);
        if (it != folders_.end()) return it->second;
        const std::string folder = dir_.path() + std::to_string(fileCount) + "/";
        benchsupport::writeChromFolder(folder, fileCount);
        return folders_.emplace(fileCount, folder).first->second;
    }

private:
    testsupport::TempDir dir_;
    std::map<int, std::string> folders_;
};

Folders* gFolders = nullptr;

// One scan of the folder into the measurement list; the number of lines listed.
int scanOnce(measurement::ChromFolderLists& lists, const std::string& folder) {
    return lists.ScanChromFolder(folder, measurement::ControlKind::Measurement, 0);
}

// The floor: every header of the folder read with plain reads; the number read whole.
int plainReadsOnce(const std::string& folder, std::vector<std::uint8_t>& header) {
    std::vector<std::string> names;
    journal::BuildFileList(folder + "*.chr*", journal::kFileAttrAny, names);
    int read = 0;
    for (const std::string& name : names) {
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size())) ++read;
        ::close(fd);
    }
    benchmark::DoNotOptimize(header.data());
    return read;
}

void BM_ScanBesidePlainReads(benchmark::State& state) {
    const int fileCount = static_cast<int>(state.range(0));
    const std::string& folder = gFolders->folder(fileCount);
    measurement::StateImage image;
    measurement::ChromFolderLists lists(image);
    std::vector<std::uint8_t> header(measurement::ChromHeader::kSize);
    // Warm: both read every file once before timing.
    if (scanOnce(lists, folder) != fileCount || plainReadsOnce(folder, header) != fileCount) {
        state.SkipWithError("not every file was taken");
        return;
    }
    benchsupport::PairedRounds rounds;
    for (auto _ : state) {
        const auto t0 = benchsupport::PairedRounds::Clock::now();
        const int listed = scanOnce(lists, folder);
        const double scan = benchsupport::secondsSince(t0);
        const auto t1 = benchsupport::PairedRounds::Clock::now();
        const int read = plainReadsOnce(folder, header);
        const double plain = benchsupport::secondsSince(t1);
        if (listed != fileCount || read != fileCount) {
            state.SkipWithError("not every file was taken");
            return;
        }
        state.SetIterationTime(scan);
        rounds.add(scan, plain);
    }
    rounds.report(state, "scan");
    state.counters["share"] = rounds.perFloor() > 0 ? 1 / rounds.perFloor() : 0;
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_ScanBesidePlainReads)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Folders folders;  // removed with their files at the end
    gFolders = &folders;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
