#include "tests/support/ParallelChroms.h"

#include <string>

#include "base/DayDate.h"

namespace testsupport {

ChromSpec parallelChromSpec(const ParallelChrom& chrom) {
    ChromSpec spec = ChromSpec::example();
    spec.analysisDate = chrom.analysisDate;
    base::DateTimeParts parts;
    if (base::decodeDateTime(chrom.analysisDate, parts)) {
        auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
        spec.timeText = two(parts.hour) + ":" + two(parts.minute) + ":" + two(parts.second);
        spec.dateText = two(parts.day) + "." + two(parts.month) + "." + std::to_string(parts.year);
    }
    spec.resultStored = chrom.resultStored;
    spec.resultNegative = chrom.resultNegative;
    spec.listGateA = chrom.listGateA;
    spec.listGateB = chrom.listGateB;
    spec.listGateC = chrom.listGateC;
    spec.pairedFileName = chrom.paired1;
    spec.pairedFileName2 = chrom.paired2;
    return spec;
}

std::string writeParallelChrom(const std::string& folder, const ParallelChrom& chrom) {
    const std::string path = folder + chrom.name;
    ChromBuilder(parallelChromSpec(chrom)).write(path);
    return path;
}

}  // namespace testsupport
