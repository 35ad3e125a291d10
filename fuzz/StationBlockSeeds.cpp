// Writes the seed blocks of the station block's fuzzer into the folder given: the control
// byte, then the block as the station leaves it.

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileHandle.h"
#include "platform/StationBlock.h"

using platform::StationBlock;

namespace {

// Builds one seed: the control byte at index 0, then a zero-filled block of the layout's minimum
// size, so every StationBlock offset is shifted by one. Instrument and count are copied as
// native-order int32 values.
std::vector<std::uint8_t> block(std::uint8_t control, std::int32_t instrument, std::int32_t count) {
    std::vector<std::uint8_t> b(1 + StationBlock::kMinimumSize, 0);
    b[0] = control;
    std::memcpy(&b[1 + StationBlock::kStationInstrument], &instrument, 4);
    std::memcpy(&b[1 + StationBlock::kStationInstrumentCount], &count, 4);
    for (int i = 0; i < StationBlock::kInstruments; ++i) {
        const std::string path = "/data/Chroms/Chrom" + std::to_string(i + 1) + "/0001.chr";
        // Each instrument's current file goes into its own slot, kPathWidth bytes after the
        // previous one; the rest of the slot keeps its zeros.
        std::memcpy(&b[1 + StationBlock::kCurrentFileNames + static_cast<std::size_t>(i) * StationBlock::kPathWidth],
                    path.data(), path.size());
        // Every instrument's earliest time is marked as set, starting at the fuzzer's candidate
        // date and 0.01 later per instrument.
        b[1 + StationBlock::kEarliestTimeSet + static_cast<std::size_t>(i)] = 1;
        const double earliest = 46000.5 + 0.01 * i;
        std::memcpy(&b[1 + StationBlock::kEarliestTime + 8 * static_cast<std::size_t>(i)], &earliest, 8);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    seeds.emplace_back("manual", block(0, 3, 4));
    // Automatic mode (bit 0), instrument 2 (bits 2..4) and outcome code 1 (bits 5..7).
    seeds.emplace_back("automatic", block(1 | (2 << 2) | (1 << 5), 0, 1));
    // A negative count, which opening the block must bring back into range.
    seeds.emplace_back("lying", block(0, 12, -3));
    std::vector<std::uint8_t> small = block(2, 1, 2);
    // Bit 1 keeps the block exactly as long as the input, and one byte under kMinimumSize means
    // opening it must refuse it.
    small.resize(1 + StationBlock::kMinimumSize - 1);
    seeds.emplace_back("small", small);

    // Seeds are written as seed_<name> into the given folder; the first failed write ends the run
    // with status 1.
    const std::string out = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        if (!platform::writeWholeFile(out + "seed_" + name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
