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
    chrom.SetResultNegative(flags.resultNegative);
    if (flags.pairedFileName) chrom.SetPairedFileName(*flags.pairedFileName);
    // The file may carry the mark of an earlier evaluation: it goes before the new block is
    // written and comes back only once block and verdict are on disk.
    chrom.SetResultStored(false);
    if (!chrom.SaveChromResult()) return false;
    if (!flags.resultStored) return true;
    chrom.SetResultStored(true);
    return chrom.SaveChromResult();
}

}  // namespace

ReportWrite WriteReportBlock(ReportChromatogram& chrom, const std::string& path, const RtfComposer& rtfEdit,
                             const ReportFlags& flags) {
    if (!chrom.LoadChromFile(path)) return ReportWrite::NotLoaded;
    const bool written = storeAndSave(chrom, rtfEdit, flags);
    chrom.ReleaseChromFile();
    return written ? ReportWrite::Written : ReportWrite::Failed;
}

}  // namespace measurement
