#include "measurement/core/reports/RtfBlockStore.h"

namespace measurement {

std::optional<std::size_t> StoreRtfBlock(const RtfComposer& rtfEdit, ReportChromatogram& chrom) {
    // Cutting the saved bytes at the limit would leave an unclosed document that the station
    // cannot show; the composer drops whole trailing lines instead.
    std::vector<std::uint8_t> block = rtfEdit.saveRtf(kRtfBlockLimit);
    const std::size_t size = block.size();
    if (!chrom.ReplaceRtfBlock(std::move(block))) return std::nullopt;
    return size;
}

namespace {

bool storeAndSave(ReportChromatogram& chrom, const RtfComposer& rtfEdit, const ReportFlags& flags) {
    if (!StoreRtfBlock(rtfEdit, chrom)) return false;
    chrom.setResultNegative(flags.resultNegative);
    if (flags.pairedFileName) chrom.setPairedFileName(*flags.pairedFileName);
    // One whole-file replacement carries block, verdict and mark together: a reader finds
    // the old file or the new one, never the mark beside a report that is not its own.
    chrom.setResultStored(flags.resultStored);
    return chrom.SaveChromResult();
}

}  // namespace

ReportWrite writeReportBlock(ReportChromatogram& chrom, const std::string& path, const RtfComposer& rtfEdit,
                             const ReportFlags& flags) {
    if (!chrom.LoadChromFile(path)) return ReportWrite::NotLoaded;
    const bool written = storeAndSave(chrom, rtfEdit, flags);
    chrom.ReleaseChromFile();
    return written ? ReportWrite::Written : ReportWrite::Failed;
}

}  // namespace measurement
