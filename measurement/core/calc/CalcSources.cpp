/*
 * Picks the chromatograms an automatic calculation loads. NumChrom gives the count: 1 gives 2, 2
 * gives 1, and any other value gives 3. The first that many ChromPaths are then copied in order.
 */
#include "measurement/core/calc/CalcSources.h"

namespace measurement {

std::int32_t measurementChromCount(std::uint8_t numChrom) {
    switch (numChrom) {
        case 1: return 2;
        case 2: return 1;
        default: return 3;
    }
}

CalcSources automaticCalcSources(const std::array<std::string, 3>& chromPaths, std::uint8_t numChrom) {
    CalcSources sources;
    const auto n = static_cast<std::size_t>(measurementChromCount(numChrom));
    // For example, NumChrom 1 copies chromPaths[0] and [1] and skips the third path.
    sources.paths.assign(chromPaths.begin(), chromPaths.begin() + static_cast<std::ptrdiff_t>(n));
    return sources;
}

}  // namespace measurement
