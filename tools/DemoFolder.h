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

// The folder the main window's demo opens on: a copy of the measurement program (and of the
// printing program when it is beside it) whose state points every chromatogram list at a
// folder of its own: a helium measurement of three parallels, the three calibration
// mixtures of four chromatograms each, and an accuracy check of three, each list with the
// chromatograms a calculation takes already selected. The reference data and the two
// method files of the calibration belong to the same sets. Returns the program copy;
// throws std::runtime_error when the folder cannot be written.
std::string writeWindowDemoFolder(const std::string& folder, const std::string& programSource);

}  // namespace stationsim
