#pragma once
// Stores a composed RTF report as the RTF block of a chromatogram, with the result flags of
// its header that go with the report.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measurement/core/reports/RtfComposer.h"

namespace measurement {

// The largest RTF block a chromatogram receives.
inline constexpr std::size_t kRtfBlockLimit = 15000;

// The one loaded chromatogram as the report writers see it. The chromatogram file image
// (load, replace the RTF block, header fields, write back, release) stands behind it.
class ReportChromatogram {
public:
    virtual ~ReportChromatogram() = default;
    virtual bool LoadChromFile(const std::string& path) = 0;
    // The new RTF block; the header's RtfSize becomes its size. False when nothing is loaded.
    virtual bool ReplaceRtfBlock(std::vector<std::uint8_t> block) = 0;
    virtual void setResultStored(bool stored) = 0;
    virtual void setResultNegative(bool negative) = 0;
    // At most 259 characters are kept.
    virtual void setPairedFileName(const std::string& utf8) = 0;
    virtual bool SaveChromResult() = 0;
    virtual void ReleaseChromFile() = 0;
    // Why the last load or write failed, in Russian.
    virtual std::string errorString() const = 0;
};

// Saves the composer's whole text as RTF, held to kRtfBlockLimit bytes as a whole document
// (trailing lines that do not fit are left out, the document stays closed and readable), and
// hands it to the loaded chromatogram as its RTF block. Returns the size stored, none when
// the chromatogram refused the block.
std::optional<std::size_t> StoreRtfBlock(const RtfComposer& rtfEdit, ReportChromatogram& chrom);

// The header fields written together with a report block. They must say what the block says:
// a chromatogram marked as evaluated carries the verdict its report shows.
struct ReportFlags {
    bool resultStored = false;                  // ResultStored: the block holds an evaluation's report
    bool resultNegative = false;                // ResultNegative: the verdict of that report
    std::optional<std::string> pairedFileName;  // PairedFileName; none: kept as the file has it
};

enum class ReportWrite {
    Written,
    NotLoaded,  // the file did not load: nothing was changed
    Failed,     // the block or the header could not be written; the file is not marked as evaluated
};

// Loads the chromatogram at `path`, stores the composer's text as its RTF block (as
// StoreRtfBlock) with `flags`, writes it back and releases it. Block and flags reach the file in
// one whole-file replacement, so a write that fails half-way leaves the file as it was, never
// a file marked as evaluated beside a report that is not the one of its flags.
ReportWrite writeReportBlock(ReportChromatogram& chrom, const std::string& path, const RtfComposer& rtfEdit,
                             const ReportFlags& flags);

}  // namespace measurement
