// Writes the seed chromatograms of the reader's fuzzer into the folder given.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ChromBuilder.h"

using testsupport::ChromSpec;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, ChromSpec>> seeds;
    seeds.emplace_back("example", ChromSpec::example());
    seeds.emplace_back("older", ChromSpec::olderExample());
    ChromSpec s = ChromSpec::example();
    s.headerSize = 20000;
    seeds.emplace_back("header20000", s);
    s = ChromSpec::example();
    s.peakExtraSize = 0;
    s.extraRecordSize = 0;
    seeds.emplace_back("defaults", s);
    s = ChromSpec::example();
    s.peaks.clear();
    seeds.emplace_back("nopeaks", s);
    s = ChromSpec::example();
    s.compRecordSize = 250;
    s.peakRecordSize = 80;
    s.trailer.assign(64, 0xAB);
    seeds.emplace_back("strides", s);
    s = ChromSpec{};
    s.signalChannels = 0;
    seeds.emplace_back("empty", s);
    // Chromatograms of calculation sets, so the fuzzer starts where the calculation's
    // loading goes deep: every component identified, methane on one or two channels. The
    // last byte (a trailer the reader ignores) picks the calculation the target runs.
    using testsupport::CalcSetBuilder;
    using testsupport::CalcSetSpec;
    auto calcSeed = [&](const char* name, const CalcSetSpec& spec, int chrom, std::uint8_t calculation) {
        ChromSpec c = CalcSetBuilder(spec).chromSpec(chrom);
        c.trailer.assign(1, calculation);
        seeds.emplace_back(name, c);
    };
    calcSeed("measurement_alone", CalcSetSpec::measurement(3), 0, 0);
    calcSeed("helium_three", CalcSetSpec::helium(3), 1, 1);
    CalcSetSpec twoMethanes = CalcSetSpec::accuracy();
    twoMethanes.addSecondMethane(3, 40);
    calcSeed("two_methanes_accuracy", twoMethanes, 0, 2);
    calcSeed("two_methanes_three", twoMethanes, 1, 1);
    CalcSetSpec calibration = CalcSetSpec::calibration();
    calibration.shufflePeaks = true;
    calcSeed("calibration", calibration, 5, 3);
    calibration.addSecondMethane(3, 40);
    calcSeed("calibration_two_methanes", calibration, 0, 3);

    const std::string folder = std::string(argv[1]) + "/";
    for (const auto& [name, spec] : seeds) {
        try {
            testsupport::ChromBuilder(spec).write(folder + "seed_" + name + ".chr");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
