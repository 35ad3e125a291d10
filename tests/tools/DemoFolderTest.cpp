// The demo folders of station_sim: each chromatogram's header tells the same day and time
// as its analysis date, so the list (which shows the header's texts) and the report (which
// shows the analysis date) agree.

#include "tools/DemoFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/DayDate.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/ChromHeader.h"
#include "tests/support/BinFolder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The day count the header's texts "dd.MM.yyyy" and "hh:mm:ss" name; false when they are
// no date and time.
bool headerDayCount(const measurement::ChromHeader& header, double& out) {
    base::DateTimeParts p;
    char end = 0;
    if (std::sscanf(header.dateText().c_str(), "%2d.%2d.%4d%c", &p.day, &p.month, &p.year, &end) != 3) return false;
    if (std::sscanf(header.timeText().c_str(), "%2d:%2d:%2d%c", &p.hour, &p.minute, &p.second, &end) != 3) return false;
    return base::encodeDateTime(p, out);
}

TEST(DemoFolder, EveryChromatogramsHeaderTellsItsAnalysisDate) {
    testsupport::TempDir dir;
    const std::string program = testsupport::binFolder() + "/VentrixDravik";
    stationsim::writeDemoFolder(dir.file("demo"), program);
    stationsim::writeWindowDemoFolder(dir.file("window"), program);

    int checked = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || !measurement::isChromFileName(name)) continue;
        SCOPED_TRACE(e.path().string());
        measurement::ChromHeader header;
        ASSERT_GT(header.readFromFile(e.path().string(), platform::HeadAccess::ReadWrite), 0);
        double told = 0;
        ASSERT_TRUE(headerDayCount(header, told)) << header.dateText() << " " << header.timeText();
        // To the second: the texts carry no more.
        EXPECT_EQ(std::lround(told * 86400), std::lround(header.analysisDate() * 86400))
            << header.dateText() << " " << header.timeText();
        ++checked;
    }
    // The demo's four; the window demo's three of the measurement, twelve of the
    // calibration and three of the accuracy check.
    EXPECT_EQ(checked, 4 + 3 + 12 + 3);
}

}  // namespace
