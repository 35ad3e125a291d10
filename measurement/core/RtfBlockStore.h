#pragma once
// Stores a composed RTF report as the RTF block of the loaded chromatogram.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/core/RtfComposer.h"

namespace measurement {

// The largest RTF block a chromatogram receives.
inline constexpr std::size_t kRtfBlockLimit = 15000;

// The one loaded chromatogram as the report writers see it. The chromatogram file image
// (load, replace the RTF block, header flags, write back, release) stands behind it.
class ReportChromatogram {
public:
    virtual ~ReportChromatogram() = default;
    virtual bool LoadChromFile(const std::string& path) = 0;
    // The new RTF block; the header's RtfSize becomes its size.
    virtual void ReplaceRtfBlock(std::vector<std::uint8_t> block) = 0;
    virtual void SetResultNegative(bool negative) = 0;
    virtual bool SaveChromResult() = 0;
    virtual void ReleaseChromFile() = 0;
};

// Saves the composer's whole text as RTF, held to kRtfBlockLimit bytes as a whole document
// (trailing lines that do not fit are left out, the document stays closed and readable), and
// hands it to the loaded chromatogram as its RTF block. Returns the size stored.
std::size_t StoreRtfBlock(const RtfComposer& rtfEdit, ReportChromatogram& chrom);

}  // namespace measurement
