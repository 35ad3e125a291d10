#pragma once
// A demo program folder: a copy of the measurement program with its journal root and one
// instrument's chromatograms of today, as the station leaves them after an analysis: a
// helium measurement of three parallels (the measurement builder's realistic values, so the
// station's call ends in a real verdict) and an older chromatogram evaluated negative.

#include <string>

namespace stationsim {

struct DemoFolder {
    std::string program;     // the program copy inside the folder
    std::string givenChrom;  // the chromatogram of the last analysis
};

// Writes the folder (created when missing; earlier demo chromatograms are replaced).
// Throws std::runtime_error when it cannot.
DemoFolder writeDemoFolder(const std::string& folder, const std::string& programSource);

}  // namespace stationsim
