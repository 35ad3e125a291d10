#pragma once
// The default state file, built by hand from the layout table: the current header
// (-1, 3911, 529), then every field zero except BeginDataCalc, BeginDataGrad,
// BeginDataAccuracy = 1 (file offsets 1878..1880), NumDigitCalc, NumDigitGrad,
// NumDigitAccuracy = 4 (1881..1883), CalcMVI, GradMVI = 1 (3389, 3390) and
// JournalKeep = 60 (int32 at 3924).

#include <cstdint>
#include <vector>

namespace testsupport {

inline void putLE32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::vector<std::uint8_t> defaultStateBytes() {
    std::vector<std::uint8_t> b(4452, 0);
    putLE32(b, 0, 0xFFFFFFFFu);
    putLE32(b, 4, 3911);
    putLE32(b, 8, 529);
    b[1878] = b[1879] = b[1880] = 1;
    b[1881] = b[1882] = b[1883] = 4;
    b[3389] = b[3390] = 1;
    putLE32(b, 3924, 60);
    return b;
}

}  // namespace testsupport
