#include "tools/DemoFolder.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "tests/support/ParallelChroms.h"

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

    using testsupport::ParallelChrom;
    // An earlier measurement, evaluated negative; then three parallels of this morning.
    testsupport::writeParallelChrom(chroms, ParallelChrom("0001.chr3", todayAt(8, 0)).evaluated(true));
    testsupport::writeParallelChrom(chroms, ParallelChrom("0002.chr", todayAt(10, 0)));
    testsupport::writeParallelChrom(chroms, ParallelChrom("0003.chr", todayAt(10, 40)));
    demo.givenChrom = testsupport::writeParallelChrom(chroms, ParallelChrom("0004.chr", todayAt(11, 20)));
    return demo;
}

}  // namespace stationsim
