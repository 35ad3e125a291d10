// The folder scan over 10,000 chromatograms, beside the same headers read with plain
// reads (open, one 12126-byte read, close), so the cost of the scan's own work (the
// read-write open, the two reads, the checks and the list lines) shows against the
// file system's. Files per second are reported as items per second.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <array>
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

void BM_ScanChromFolder(benchmark::State& state) {
    measurement::StateImage image;
    measurement::ChromFolderLists lists(image);
    for (auto _ : state) {
        const int listed = lists.ScanChromFolder(gFolder, measurement::ChromListKind::Calc, 0);
        if (listed != kFileCount) state.SkipWithError("not every chromatogram was listed");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_ScanChromFolder)->Unit(benchmark::kMillisecond);

void BM_PlainHeaderReads(benchmark::State& state) {
    std::vector<std::uint8_t> header(measurement::ChromHeader::kSize);
    std::vector<std::string> names;
    for (auto _ : state) {
        names.clear();
        journal::BuildFileList(gFolder + "*.chr*", journal::kFileAttrAny, names);
        int read = 0;
        for (const std::string& name : names) {
            const int fd = ::open((gFolder + name).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            if (::read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size())) ++read;
            ::close(fd);
        }
        if (read != kFileCount) state.SkipWithError("not every header was read");
        benchmark::DoNotOptimize(header.data());
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_PlainHeaderReads)->Unit(benchmark::kMillisecond);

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
