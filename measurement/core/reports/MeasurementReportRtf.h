#pragma once
// The measurement-control report as the RTF block of the chromatograms of an automatic run:
// composed from a copy of the report's block and its first rows, and written into a
// chromatogram together with the verdict flags of its header.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "measurement/core/calc/ReportStream.h"
#include "measurement/core/reports/RtfBlockStore.h"
#include "measurement/core/reports/RtfComposer.h"

namespace measurement {

// What the composer works on: the report block and its first rows.
struct CalcReportCopy {
    // The block shows at most this many rows.
    static constexpr std::size_t kMaxRows = 7;

    INFORM_REPORT_CALC CalcData;
    std::vector<INFORM_CALC_ROW> CalcDataOneComp;  // at most kMaxRows
};

// Copies the block and its first rows (at most seven) out of a measurement report stream.
// None when the stream is not a whole measurement report.
std::optional<CalcReportCopy> copyCalcReport(const ReportStream& calcReport);

// The verdict of a whole measurement report: negative when ResultDetails is not empty or any
// row's divergence is over its norm. None when the stream is not a whole measurement report.
// The run's result and the ResultNegative flag written beside the report both come from here.
std::optional<bool> isNegativeCalcReport(const ReportStream& calcReport);

// Clears the composer and composes the measurement-control report of `report`.
void FillRTF0(RtfComposer& rtf, const CalcReportCopy& report);

// Composes the report of `calcReport` into rtfEdit and writes it into the chromatogram at
// `path` with ResultStored set, ResultNegative the report's own verdict and, when given, the
// paired file name. Failed when the stream is not a whole measurement report (nothing is
// written then).
ReportWrite writeMeasurementReport(ReportChromatogram& chrom, const std::string& path, RtfComposer& rtfEdit,
                                   const ReportStream& calcReport,
                                   const std::optional<std::string>& pairedFileName = std::nullopt);

}  // namespace measurement
