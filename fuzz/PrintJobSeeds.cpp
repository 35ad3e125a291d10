// Writes the seed jobs of the print job's fuzzer into the folder given: the announced
// printer size, the printer copy's length and bytes, then the job mapping's bytes.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileHandle.h"
#include "tests/support/PrintJobBuilder.h"

using namespace testsupport;

namespace {

// Lays out the bytes in the order the fuzzer reads them: a little-endian int32 announced printer
// size, one byte holding the printer copy's length, the printer record, then the job mapping built
// from a header of the given kind and the report bytes. The fuzzer reads the length byte modulo 41
// and caps it at what remains. The printer record therefore reaches it whole only while it is 40
// bytes or fewer.
std::vector<std::uint8_t> seed(std::uint8_t kind, const std::vector<std::uint8_t>& report) {
    const auto printer = makePrinterData().toRecord();
    // 36, 0, 0, 0 is the announced size 36 in little-endian order. The fifth byte truncates the
    // record's size to 8 bits.
    std::vector<std::uint8_t> out{36, 0, 0, 0, static_cast<std::uint8_t>(printer.bytes.size())};
    out.insert(out.end(), printer.bytes.begin(), printer.bytes.end());
    const std::vector<std::uint8_t> protocol = protocolBytes(makeJobHeader(kind), report);
    out.insert(out.end(), protocol.begin(), protocol.end());
    return out;
}

}  // namespace

// Takes exactly one argument, the corpus folder. Exits with 2 on wrong usage and 1 at the first
// seed that cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Kind 3 carries the components report's raw record, not bytes from reportStreamBytes like
    // kinds 0 to 2.
    const auto components = makeComponentsJobReport().toRecord();
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    // calc and calc_empty differ only in the number passed, 7 against 0, so the zero case gets its
    // own seed.
    seeds.emplace_back("calc", seed(0, reportStreamBytes(makeCalcJobReport(7))));
    seeds.emplace_back("calc_empty", seed(0, reportStreamBytes(makeCalcJobReport(0))));
    seeds.emplace_back("grad", seed(1, reportStreamBytes(makeGradJobReport(5))));
    seeds.emplace_back("accuracy", seed(2, reportStreamBytes(makeAccuracyJobReport(3))));
    seeds.emplace_back("components", seed(3, {components.bytes.begin(), components.bytes.end()}));

    const std::string out = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        if (!platform::writeWholeFile(out + "seed_" + name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
