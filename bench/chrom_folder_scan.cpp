// The folder scan over 10,000 chromatograms, beside the same headers read with plain
// reads (open, one 12126-byte read, close), so the cost of the scan's own work (the
// read-write open, the header read, the checks and the list lines) shows against the
// file system's. Files per second are reported as items per second, and the scan's rate
// as a share of the plain reads' as "ratio".

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "journal/BuildFileList.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/ChromHeader.h"
#include "platform/FileHandle.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kFileCount = 10000;
std::string gFolder;

void makeFolder(const std::string& folder) {
    testsupport::ChromSpec spec = testsupport::ChromSpec::example();
    spec.sampleText = "Гелий марки 6.0,\r\nбаллон № 12";
    const std::vector<std::uint8_t> bytes = testsupport::ChromBuilder(spec).bytes();
    for (int i = 0; i < kFileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d.chr", i);
        if (!platform::writeWholeFile(folder + name, bytes.data(), bytes.size()))
            throw std::runtime_error("cannot write the benchmark folder");
    }
}

// One scan of the folder into the measurement list; the number of lines listed.
int scanOnce(measurement::ChromFolderLists& lists) {
    return lists.ScanChromFolder(gFolder, measurement::ControlKind::Measurement, 0);
}

// The floor: every header of the folder read with plain reads; the number read whole.
int plainReadsOnce(std::vector<std::uint8_t>& header) {
    std::vector<std::string> names;
    journal::BuildFileList(gFolder + "*.chr*", journal::kFileAttrAny, names);
    int read = 0;
    for (const std::string& name : names) {
        const int fd = ::open((gFolder + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size())) ++read;
        ::close(fd);
    }
    benchmark::DoNotOptimize(header.data());
    return read;
}

void BM_ScanChromFolder(benchmark::State& state) {
    measurement::StateImage image;
    measurement::ChromFolderLists lists(image);
    for (auto _ : state) {
        const int listed = scanOnce(lists);
        if (listed != kFileCount) state.SkipWithError("not every chromatogram was listed");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_ScanChromFolder)->Unit(benchmark::kMillisecond);

void BM_PlainHeaderReads(benchmark::State& state) {
    std::vector<std::uint8_t> header(measurement::ChromHeader::kSize);
    for (auto _ : state) {
        if (plainReadsOnce(header) != kFileCount) state.SkipWithError("not every header was read");
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_PlainHeaderReads)->Unit(benchmark::kMillisecond);

// The scan's rate as a share of the plain reads' rate ("ratio"): each iteration runs one
// scan and one pass of plain reads back to back, so a machine that other work slows down
// slows both alike.
void BM_ScanBesidePlainReads(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    measurement::StateImage image;
    measurement::ChromFolderLists lists(image);
    std::vector<std::uint8_t> header(measurement::ChromHeader::kSize);
    Clock::duration scan{}, plain{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const int listed = scanOnce(lists);
        const Clock::time_point t1 = Clock::now();
        const int read = plainReadsOnce(header);
        const Clock::time_point t2 = Clock::now();
        if (listed != kFileCount || read != kFileCount) state.SkipWithError("not every file was taken");
        scan += t1 - t0;
        plain += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(plain).count() / std::chrono::duration<double>(scan).count();
}
BENCHMARK(BM_ScanBesidePlainReads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    testsupport::TempDir dir;  // removed with its files at the end
    gFolder = dir.path();
    makeFolder(gFolder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
