// The preview's Open of a hostile prepared-report file: read, taken by the preview and its
// first page painted, as the window does it. Each file lies within the format's byte limit:
// 5,000 full pages; one huge text, millions of tiny objects, rich runs or text lines on one
// page, runs each in a font of its own family or size, font names of kilobytes (refused:
// beyond what a page holds); and the largest files taken, at the limits of a page and a
// report. Floor: reading the file's bytes. Each case prints its time and peak
// memory beside the floor's (the peak is reset before each); a file is refused or opened.
//   build/bench/ventrix_bench_prepared_report_open --benchmark_filter=TinyItems

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <bit>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/OffscreenGuiMain.h"
#include "printing/engine/PreviewModel.h"
#include "printing/export/PreparedReportFile.h"
#include "printing/export/PreparedReportFormat.h"
#include "printing/render/PagePainter.h"
#include "tests/printing/export/PreparedBodyBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using namespace printing::prepared;

using Body = testsupport::PreparedBodyBuilder;

constexpr std::size_t kMegabyte = 1u << 20;

// 5,000 pages of 40 one-line texts each.
void manyPages(Body& b) {
    b.report(5000);
    for (int p = 0; p < 5000; ++p) {
        b.page(1);
        b.band(40);
        for (int i = 0; i < 40; ++i)
            b.text("Концентрация компонента", 1, "Концентрация компонента, объем. доля, % 0,0123");
    }
}

// One text of 4 MiB, drawn as 50 lines of 4 MiB each.
void hugeText(Body& b) {
    const std::string huge(4 * kMegabyte, 'x');
    b.oneBandReport(1);
    b.text(huge, 50, huge);
}

// Millions of gradients on one page.
void tinyItems(Body& b) {
    b.report(1);
    b.gradientPage(4500000);
}

// Millions of rich-text runs on one page.
void tinyRuns(Body& b) {
    b.oneBandReport(500);
    for (int i = 0; i < 500; ++i)
        b.rich(1000, 10);
}

// Millions of empty text lines on one page.
void tinyLines(Body& b) {
    b.oneBandReport(55);
    for (int i = 0; i < 55; ++i)
        b.text("", 100000, "");
}

// The largest files the reader takes: as many items as a report may hold, as many as a page
// may hold on each page; the longest text a page may draw, on as many pages as fit.
void itemsAtTheLimits(Body& b) {
    const std::uint32_t pages = kMaxItemsPerReport / kMaxItemsPerPage;
    b.report(pages);
    for (std::uint32_t p = 0; p < pages; ++p)
        b.gradientPage(kMaxItemsPerPage);
}

void runsAtTheLimits(Body& b) {
    const std::uint32_t pages = kMaxItemsPerReport / kMaxItemsPerPage;
    b.report(pages);
    for (std::uint32_t p = 0; p < pages; ++p) {
        b.page(1);
        b.band(10);
        // 10 objects, 450 lines of 10 runs each: 49,510 items.
        for (int i = 0; i < 10; ++i)
            b.rich(450, 10);
    }
}

void textAtTheLimits(Body& b) {
    const std::string line(kMaxDrawnTextPerPage, 'x');
    b.report(200);
    for (int p = 0; p < 200; ++p) {
        b.page(1);
        b.band(1);
        b.text("", 1, line);
    }
}

// A page of runs at the page's limit, in fonts of `families` families of `length` bytes
// each, every run of a size of its own or all of one.
void fontsOfRuns(Body& b, std::uint32_t families, std::size_t length, bool ownSize, double height) {
    b.oneBandReport(1);
    const std::uint32_t lines = kMaxItemsPerPage / 11 - 1;
    b.richObject(lines);
    for (std::uint32_t i = 0; i < lines; ++i) {
        b.richLine(i, 10);
        for (std::uint32_t k = 0; k < 10; ++k) {
            const std::uint32_t n = i * 10 + k;
            std::string family = "Family " + std::to_string(n % families);
            family.resize(std::max(family.size(), length), 'f');
            b.run(k, family, ownSize ? 8 + n * 0.01 : height);
        }
        b.cells(0);
    }
}
constexpr std::uint32_t kEveryRunItsOwn = 1u << 30;
void manyFamilies(Body& b) { fontsOfRuns(b, kEveryRunItsOwn, 0, false, 12); }
void manySizes(Body& b) { fontsOfRuns(b, 1, 0, true, 12); }
void longFamily(Body& b) { fontsOfRuns(b, 1, 2000, false, 12); }
void hugeFonts(Body& b) { fontsOfRuns(b, 1, 0, false, kMaxCoordinate); }
void fontsAtTheLimits(Body& b) { fontsOfRuns(b, kMaxFontsPerPage, kMaxFontFamilyBytes, false, 12); }

// The peak resident memory since the last reset, MiB.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void openFile(benchmark::State& state, void (*make)(Body&)) {
    testsupport::TempDir folder;
    const std::string path = folder.file("hostile.fp3");
    std::size_t fileBytes = 0;
    {
        Body body;
        make(body);
        body.save(path);
        fileBytes = body.size() + kHeaderSize;
    }
    double floorSeconds = 0, floorMiB = 0, readSeconds = 0, openSeconds = 0, openMiB = 0;
    bool refused = false;
    std::size_t pages = 0;
    std::string reason;
    for (auto _ : state) {
        resetPeak();
        auto start = std::chrono::steady_clock::now();
        {
            std::ifstream in(path, std::ios::binary);
            const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
            benchmark::DoNotOptimize(bytes.data());
        }
        floorSeconds = secondsSince(start);
        floorMiB = peakMiB();

        resetPeak();
        start = std::chrono::steady_clock::now();
        printing::engine::PreviewModel model({});
        printing::engine::PreparedReport loaded;
        const base::Result read = printing::loadPreparedReport(path, loaded);
        readSeconds = secondsSince(start);
        refused = !read.ok();
        if (refused) {
            reason = read.errorString();
        } else {
            model.load(std::move(loaded));
            pages = static_cast<std::size_t>(model.pageCount());
            if (const printing::engine::PreparedPage* page = model.currentPage()) {
                QImage sheet(static_cast<int>(page->widthUnits()), static_cast<int>(page->heightUnits()),
                             QImage::Format_ARGB32_Premultiplied);
                sheet.fill(Qt::white);
                QPainter painter(&sheet);
                printing::render::paintPreparedPageOn(painter, *page);
            }
        }
        openSeconds = secondsSince(start);
        openMiB = peakMiB();
    }
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / kMegabyte;
    state.counters["read_s"] = readSeconds;
    state.counters["open_s"] = openSeconds;
    state.counters["open_peak_MiB"] = openMiB;
    state.counters["floor_s"] = floorSeconds;
    state.counters["floor_peak_MiB"] = floorMiB;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["refused"] = refused ? 1 : 0;
    state.SetLabel(refused ? reason.substr(0, 120) : "opened");
}

void BM_OpenManyPages(benchmark::State& state) { openFile(state, manyPages); }
void BM_OpenHugeText(benchmark::State& state) { openFile(state, hugeText); }
void BM_OpenTinyItems(benchmark::State& state) { openFile(state, tinyItems); }
void BM_OpenTinyRuns(benchmark::State& state) { openFile(state, tinyRuns); }
void BM_OpenTinyLines(benchmark::State& state) { openFile(state, tinyLines); }
void BM_OpenManyFamilies(benchmark::State& state) { openFile(state, manyFamilies); }
void BM_OpenHugeFonts(benchmark::State& state) { openFile(state, hugeFonts); }
void BM_OpenLongFamily(benchmark::State& state) { openFile(state, longFamily); }
void BM_OpenManySizes(benchmark::State& state) { openFile(state, manySizes); }
void BM_OpenFontsAtTheLimits(benchmark::State& state) { openFile(state, fontsAtTheLimits); }
void BM_OpenItemsAtTheLimits(benchmark::State& state) { openFile(state, itemsAtTheLimits); }
void BM_OpenRunsAtTheLimits(benchmark::State& state) { openFile(state, runsAtTheLimits); }
void BM_OpenTextAtTheLimits(benchmark::State& state) { openFile(state, textAtTheLimits); }
BENCHMARK(BM_OpenManyPages)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenHugeText)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenTinyItems)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenTinyRuns)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenTinyLines)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenManyFamilies)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenHugeFonts)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenLongFamily)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenManySizes)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenFontsAtTheLimits)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenItemsAtTheLimits)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenRunsAtTheLimits)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenTextAtTheLimits)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
