/*
 * Builds each file from a default ChromSpec with only the date, time and two-line sample texts
 * set, then writes it under a 1-based, four-digit name.
 */
#include "tests/support/ChromFolders.h"

#include <cstdio>
#include <filesystem>

#include "tests/support/ChromBuilder.h"

namespace testsupport {

std::string writeListedChroms(const std::string& folder, int n) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < n; ++i) {
        ChromSpec spec;
        spec.dateText = "01.07.21";
        // Only the minute's digit changes, i % 10, so i = 12 gives "10:02:00" and files 3 and 13
        // share a time.
        spec.timeText = "10:0" + std::to_string(i % 10) + ":00";
        spec.sampleText = "Гелий\r\nбаллон " + std::to_string(i);
        char file[32];
        // i = 0 gives "/0001.chr"; the leading slash joins the name to a folder given without one.
        std::snprintf(file, sizeof file, "/%04d.chr", i + 1);
        ChromBuilder(spec).write(folder + file);
    }
    return folder;
}

}  // namespace testsupport
