// Writes the seed state files of the state file's fuzzer into the folder given.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileHandle.h"
#include "tests/support/StateGolden.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    const std::vector<std::uint8_t> current = testsupport::defaultStateBytes();
    seeds.emplace_back("default", current);

    // Remembered selections, folders and comments filled in.
    std::vector<std::uint8_t> used = current;
    testsupport::putLE32(used, 12 + 1385, 3);
    for (std::uint32_t k = 0; k < 3; ++k)
        testsupport::putLE32(used, 12 + 1405 + 4 * k, k * 2);
    const std::string folder = "/data/Chroms/Chrom1";
    std::copy(folder.begin(), folder.end(), used.begin() + 12 + 85);
    const std::string comment = "\xcf\xf0\xee\xe1\xe0";  // Windows-1251
    std::copy(comment.begin(), comment.end(), used.begin() + 12 + 1874);
    seeds.emplace_back("used", used);

    // An older layout: a header with other sizes and a shorter file.
    std::vector<std::uint8_t> older(current.begin(), current.begin() + 3000);
    testsupport::putLE32(older, 0, 0);
    testsupport::putLE32(older, 4, 2900);
    testsupport::putLE32(older, 8, 88);
    seeds.emplace_back("older", older);

    // Sizes that claim more than the records hold.
    std::vector<std::uint8_t> lying = current;
    testsupport::putLE32(lying, 4, 0x7FFFFFFF);
    testsupport::putLE32(lying, 8, 0xFFFFFFF0u);
    seeds.emplace_back("lying", lying);

    const std::string out = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        if (!platform::writeWholeFile(out + "seed_" + name + ".dat", bytes.data(), bytes.size())) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
