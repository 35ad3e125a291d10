/*
 * Packs the component table into the 100-byte records of the reference-data report.
 * componentRefRecord writes each ComponentRef field at its component_ref offset.
 * componentTableBytes places row i's record at byte i * 100, so record order matches table index.
 */
#include "measurement/core/calc/ComponentTable.h"

#include <algorithm>

namespace measurement {

INFORM_COMPONENT_REF componentRefRecord(const ComponentRef& ref) {
    namespace f = component_ref;
    INFORM_COMPONENT_REF rec;
    const base::ByteView v = rec.view();
    v.writeText(f::Name, f::NameWidth, ref.Name);
    v.writeText(f::Formula, f::FormulaWidth, ref.Formula);
    v.writeFlag(f::HasRange2, ref.HasRange2);
    v.writeF64(f::Range1Low, ref.Range1Low);
    v.writeF64(f::Range1High, ref.Range1High);
    v.writeF64(f::Range2Low, ref.Range2Low);
    v.writeF64(f::Range2High, ref.Range2High);
    v.writeF64(f::NormSKO, ref.NormSKO);
    v.writeF64(f::NormDivergence1, ref.NormDivergence1);
    v.writeF64(f::NormDivergence2, ref.NormDivergence2);
    v.writeF64(f::Uncertainty, ref.Uncertainty);
    return rec;
}

std::array<std::uint8_t, kComponentCount * component_ref::kSize> componentTableBytes() {
    std::array<std::uint8_t, kComponentCount * component_ref::kSize> out{};
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        // Each record is built fresh from the constexpr table, so the bytes depend only on
        // ComponentTable.
        const INFORM_COMPONENT_REF rec = componentRefRecord(ComponentTable[i]);
        // Row i starts at i * 100; row 3, for example, fills bytes 300 to 399 of the 700.
        std::copy(rec.bytes.begin(), rec.bytes.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(i * component_ref::kSize));
    }
    return out;
}

}  // namespace measurement
