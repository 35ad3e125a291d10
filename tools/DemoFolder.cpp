#include "tools/DemoFolder.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "tests/support/CalcSetBuilder.h"

namespace stationsim {
namespace {

namespace fs = std::filesystem;

double todayAt(int hour, int minute) {
    double time = 0;
    base::encodeTime(hour, minute, 0, 0, time);
    return std::floor(base::nowDayCount()) + time;
}

}  // namespace

DemoFolder writeDemoFolder(const std::string& folder, const std::string& programSource) {
    const std::string root = base::withTrailingSlash(folder);
    const std::string chroms = root + "Chroms/Chrom1/";
    fs::create_directories(chroms);
    fs::create_directories(root + "Journals_Dravik");

    DemoFolder demo;
    demo.program = root + "VentrixDravik";
    fs::copy_file(programSource, demo.program, fs::copy_options::overwrite_existing);

    // Chromatograms of an earlier demo run carry its verdict: start from a clean folder.
    for (const fs::directory_entry& e : fs::directory_iterator(chroms)) {
        if (e.is_regular_file() && e.path().extension().string().rfind(".chr", 0) == 0) fs::remove(e.path());
    }

    // Three parallels of a helium cylinder this morning, the last the analysis just made;
    // and an earlier measurement with a hydrogen outlier, evaluated negative and kept by the
    // station under its ".chr3" name (too old to be a parallel).
    const testsupport::CalcSetBuilder set(testsupport::CalcSetSpec::helium(3));
    testsupport::CalcSetSpec earlierSpec = testsupport::CalcSetSpec::helium(3);
    earlierSpec.components[1].concs = {0.30, 0.44, 0.43};
    testsupport::ChromSpec earlier = testsupport::CalcSetBuilder(earlierSpec).chromSpec(0);
    earlier.analysisDate = todayAt(8, 0);
    earlier.resultStored = earlier.resultNegative = true;
    testsupport::ChromBuilder(earlier).write(chroms + "0001.chr3");

    const struct {
        const char* name;
        int hour, minute;
    } parallels[] = {{"0002.chr", 10, 0}, {"0003.chr", 10, 40}, {"0004.chr", 11, 20}};
    for (int i = 0; i < 3; ++i) {
        testsupport::ChromSpec file = set.chromSpec(i);
        file.analysisDate = todayAt(parallels[i].hour, parallels[i].minute);
        demo.givenChrom = chroms + parallels[i].name;
        testsupport::ChromBuilder(file).write(demo.givenChrom);
    }
    return demo;
}

}  // namespace stationsim
