// Writes the seeds of the reference-data fuzzer into the folder given: two control
// bytes, the concentration file, the synonym file.

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileHandle.h"

namespace {

// Mirrors the fuzzer's input. The control word goes in as two bytes, low byte first. Next come the
// first control & 0x1FF bytes of the concentrations, then the synonym text. For example, 224 gives
// 224 bytes, exactly 28 doubles of 8 bytes. 100 gives 12.5 doubles, cutting the file inside a
// value. 0xC000 has low bits 0, so it carries no concentration bytes, and bits 14 and 15 tell the
// fuzzer to remove both files.
std::vector<std::uint8_t> seed(unsigned control, const std::vector<double>& concs, const std::string& synonyms) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(control & 0xFF), static_cast<std::uint8_t>(control >> 8)};
    // The cap keeps memcpy inside concs even when the low 9 bits ask for up to 511 bytes.
    const std::size_t grad = std::min<std::size_t>(control & 0x1FF, concs.size() * sizeof(double));
    out.resize(2 + grad);
    std::memcpy(out.data() + 2, concs.data(), grad);
    out.insert(out.end(), synonyms.begin(), synonyms.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // The values run 1.5, 1.75 and on up to 1.5 + 0.25 × 27 = 8.25, so each entry is distinct and
    // any misplaced value shows.
    std::vector<double> concs(28, 0.0);
    for (std::size_t i = 0; i < concs.size(); ++i)
        concs[i] = 1.5 + 0.25 * static_cast<double>(i);
    // Windows-1251 names, CR LF lines, as the program writes them.
    const std::string synonyms = "Ne\r\nH2\r\nO2\r\nN2\r\nCH4\r\nCO2\r\n\xc3\xe5\xeb\xe8\xe9\r\n";  // the last: "Гелий"
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    seeds.emplace_back("both", seed(224, concs, synonyms));
    // A synonym file mixing LF, lone CR and no final line end.
    seeds.emplace_back("short", seed(100, concs, "Ne\nH2\rO2"));
    // Twice the list plus a 40-character line, so the file holds more lines than the other seeds.
    seeds.emplace_back("long", seed(224, concs, synonyms + synonyms + std::string(40, 'x') + "\r\n"));
    seeds.emplace_back("none", seed(0xC000, concs, ""));

    // Files are named seed_<name>, with no extension. Writing stops at the first failure.
    const std::string out = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        if (!platform::writeWholeFile(out + "seed_" + name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
