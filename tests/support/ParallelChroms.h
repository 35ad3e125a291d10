#pragma once
// Folders of chromatograms as the acquisition station leaves them for automatic runs: each
// file a complete chromatogram (ChromSpec::example) with its own analysis time and result
// flags. Used by the automatic-mode tests, the station simulator's demo folder and benchmarks.
//
//     testsupport::writeParallelChrom(dir.path(), {"0003.chr", at(11, 20)});

#include <cstdint>
#include <string>
#include <utility>

#include "tests/support/ChromBuilder.h"

namespace testsupport {

struct ParallelChrom {
    ParallelChrom(std::string fileName, double date) : name(std::move(fileName)), analysisDate(date) {}
    // Evaluated before, with a negative or positive stored result.
    ParallelChrom& evaluated(bool negative) {
        resultStored = true;
        resultNegative = negative;
        return *this;
    }
    ParallelChrom& gates(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
        listGateA = a;
        listGateB = b;
        listGateC = c;
        return *this;
    }
    ParallelChrom& partners(std::string first, std::string second) {
        paired1 = std::move(first);
        paired2 = std::move(second);
        return *this;
    }

    std::string name;         // file name inside the folder
    double analysisDate = 0;  // day count
    bool resultStored = false;
    bool resultNegative = false;
    std::uint8_t listGateA = 0, listGateB = 1, listGateC = 0;
    // Partners recorded by an earlier evaluation (UTF-8 paths); empty: none.
    std::string paired1, paired2;
};

// The file's description: the example chromatogram with the values above.
ChromSpec parallelChromSpec(const ParallelChrom& chrom);

// Writes folder + chrom.name (folder with a trailing '/'); returns the path.
std::string writeParallelChrom(const std::string& folder, const ParallelChrom& chrom);

}  // namespace testsupport
