#pragma once
// The procedure's own knowledge: the seven impurities of helium with their concentration
// ranges (volume ppm) and norms (%). Row number = table index used everywhere else.

#include "base/ByteRecord.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace measurement {

struct ComponentRef {
    std::string_view Name;  // UTF-8; stored as Windows-1251 in the record
    std::string_view Formula;
    bool HasRange2;
    double Range1Low, Range1High;
    double Range2Low, Range2High;  // neon carries range 1 here too; never consulted without HasRange2
    double NormSKO;
    double NormDivergence1, NormDivergence2;
    double Uncertainty;
};

inline constexpr std::size_t kComponentCount = 7;
inline constexpr int kMethaneIndex = 4;

inline constexpr std::array<ComponentRef, kComponentCount> ComponentTable = {{
    {"Неон", "Ne", false, 5.0, 110.0, 5.0, 110.0, 1.0, 5.0, 5.0, 20.0},
    {"Водород", "H2", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
    {"Кислород", "O2", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
    {"Азот", "N2", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
    {"Метан", "CH4", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
    {"Оксид углерода", "CO", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
    {"Диоксид углерода", "CO2", true, 0.1, 1.0, 1.0, 50.0, 1.0, 10.0, 4.0, 20.0},
}};

// INFORM_COMPONENT_REF: the 100-byte packed record that the reference-data report carries.
namespace component_ref {
inline constexpr std::size_t kSize = 100;
inline constexpr std::size_t Name = 0;  // char[25]
inline constexpr std::size_t NameWidth = 25;
inline constexpr std::size_t Formula = 25;  // char[10]
inline constexpr std::size_t FormulaWidth = 10;
inline constexpr std::size_t HasRange2 = 35;  // uint8
inline constexpr std::size_t Range1Low = 36;
inline constexpr std::size_t Range1High = 44;
inline constexpr std::size_t Range2Low = 52;
inline constexpr std::size_t Range2High = 60;
inline constexpr std::size_t NormSKO = 68;
inline constexpr std::size_t NormDivergence1 = 76;
inline constexpr std::size_t NormDivergence2 = 84;
inline constexpr std::size_t Uncertainty = 92;
}  // namespace component_ref

using INFORM_COMPONENT_REF = base::FixedRecord<component_ref::kSize>;

// One row as its record bytes, and the whole table (7 records back to back, 700 bytes).
INFORM_COMPONENT_REF componentRefRecord(const ComponentRef& ref);
std::array<std::uint8_t, kComponentCount * component_ref::kSize> componentTableBytes();

}  // namespace measurement
