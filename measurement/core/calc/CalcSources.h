#pragma once
// Which chromatograms a calculation loads, in load order. The loader takes them as given;
// where they come from (the automatic selection, or the remembered positions of the
// folder lists) is decided by the functions that build a CalcSources.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace measurement {

struct CalcSources {
    // Full paths, in load order. Calibration: mixture 1's chromatograms, then mixture 2's,
    // then mixture 3's.
    std::vector<std::string> paths;
    // Calibration only: how many of `paths` belong to mixture 1, 2 and 3.
    std::array<std::int32_t, 3> mixtureCounts{};

    std::size_t count() const { return paths.size(); }
};

// Chromatograms a measurement needs by the state's NumChrom: 0 gives 3, 1 gives 2, 2 gives 1,
// any other value 3.
std::int32_t measurementChromCount(std::uint8_t numChrom);

// Automatic mode: the first measurementChromCount(numChrom) entries of ChromPaths (the given
// chromatogram, then its parallels), read under those names.
CalcSources automaticCalcSources(const std::array<std::string, 3>& chromPaths, std::uint8_t numChrom);

}  // namespace measurement
