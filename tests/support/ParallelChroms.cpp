/*
 * Turns a ParallelChrom into the example ChromSpec carrying its analysis date, result flags, list
 * gates and partner names, and writes it through ChromBuilder.
 */
#include "tests/support/ParallelChroms.h"

#include <string>

namespace testsupport {

ChromSpec parallelChromSpec(const ParallelChrom& chrom) {
    ChromSpec spec = ChromSpec::example();
    spec.setAnalysisDate(chrom.analysisDate);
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
    // Plain concatenation: a folder without its trailing separator would join with the name.
    const std::string path = folder + chrom.name;
    ChromBuilder(parallelChromSpec(chrom)).write(path);
    return path;
}

}  // namespace testsupport
