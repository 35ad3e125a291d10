// Writes the seed chromatograms of the reader's fuzzer into the folder given.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
