/*
 * Checks the component table two ways. The raw bytes from componentTableBytes() are compared with
 * 100-byte records laid out by hand at fixed offsets. The parsed ComponentTable entries are then
 * compared field by field with the expected names, formulas, range flags and limits.
 */
#include "measurement/core/calc/ComponentTable.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace measurement;

namespace {

// The record of one row, laid out by hand from the record's offset table.
std::array<std::uint8_t, 100> handRecord(const std::vector<std::uint8_t>& name1251, const char* formula, bool range2,
                                         const std::array<double, 8>& values) {
    // Zero-initialised so the unused tail of the name and formula fields stays zero, which the
    // whole-record byte comparison depends on.
    std::array<std::uint8_t, 100> b{};
    std::memcpy(b.data() + 0, name1251.data(), name1251.size());
    std::memcpy(b.data() + 25, formula, std::strlen(formula));
    b[35] = range2 ? 1 : 0;
    // Eight doubles of 8 bytes each start at offset 36 and fill bytes 36..99, so the record ends
    // exactly at 100 bytes.
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(b.data() + 36 + 8 * i, &values[i], 8);
    return b;
}

TEST(ComponentTable, RecordsMatchTheProcedure) {
    const auto bytes = componentTableBytes();
    // "Неон" and "Диоксид углерода" in Windows-1251.
    const auto neon = handRecord({0xCD, 0xE5, 0xEE, 0xED}, "Ne", false, {5, 110, 5, 110, 1, 5, 5, 20});
    const auto co2 =
        handRecord({0xC4, 0xE8, 0xEE, 0xEA, 0xF1, 0xE8, 0xE4, 0x20, 0xF3, 0xE3, 0xEB, 0xE5, 0xF0, 0xEE, 0xE4, 0xE0},
                   "CO2", true, {0.1, 1, 1, 50, 1, 10, 4, 20});
    EXPECT_TRUE(std::equal(neon.begin(), neon.end(), bytes.begin()));
    // Carbon dioxide is the seventh record, index 6, so it starts at 6 × 100 = 600.
    EXPECT_TRUE(std::equal(co2.begin(), co2.end(), bytes.begin() + 600));
}

TEST(ComponentTable, EveryComponentButNeonHasTwoRanges) {
    const char* names[] = {"Неон", "Водород", "Кислород", "Азот", "Метан", "Оксид углерода", "Диоксид углерода"};
    const char* formulas[] = {"Ne", "H2", "O2", "N2", "CH4", "CO", "CO2"};
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const ComponentRef& c = ComponentTable[i];
        EXPECT_EQ(c.Name, names[i]);
        EXPECT_EQ(c.Formula, formulas[i]);
        EXPECT_EQ(c.HasRange2, i != 0);
        // Neon has a single range, so its limits are checked only by the byte test above.
        if (i == 0) continue;
        EXPECT_EQ(c.Range1Low, 0.1);
        EXPECT_EQ(c.Range1High, 1.0);
        EXPECT_EQ(c.Range2Low, 1.0);
        EXPECT_EQ(c.Range2High, 50.0);
        EXPECT_EQ(c.NormDivergence1, 10.0);
        EXPECT_EQ(c.NormDivergence2, 4.0);
        EXPECT_EQ(c.NormSKO, 1.0);
        EXPECT_EQ(c.Uncertainty, 20.0);
    }
    EXPECT_EQ(ComponentTable[kMethaneIndex].Formula, "CH4");
}

}  // namespace
