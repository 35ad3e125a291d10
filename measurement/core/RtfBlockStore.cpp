#include "measurement/core/RtfBlockStore.h"

namespace measurement {

std::size_t StoreRtfBlock(const RtfComposer& rtfEdit, ReportChromatogram& chrom) {
    // Cutting the saved bytes at the limit would leave an unclosed document that the station
    // cannot show; the composer drops whole trailing lines instead.
    std::vector<std::uint8_t> block = rtfEdit.saveRtf(kRtfBlockLimit);
    const std::size_t size = block.size();
    chrom.ReplaceRtfBlock(std::move(block));
    return size;
}

}  // namespace measurement
