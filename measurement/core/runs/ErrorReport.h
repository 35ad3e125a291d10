#pragma once
// The error report: written into the chromatograms of an automatic run when no measurement
// report could be made, so the station shows why.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "measurement/core/reports/RtfBlockStore.h"
#include "measurement/core/reports/RtfComposer.h"

namespace measurement {

// The error report's record (in memory only). Texts are UTF-8 here, each bounded to its
// Windows-1251 field width less one.
struct INFORM_REPORT_ERROR {
    static constexpr std::size_t kProgramNameWidth = 30;
    static constexpr std::size_t kTitleWidth = 200;
    static constexpr std::size_t kFileSlots = 6;
    static constexpr std::size_t kFileNameWidth = 260;
    static constexpr std::size_t kMessageWidth = 2000;

    std::string ProgramName;
    std::string Title;
    std::int32_t FileCount = 0;  // 0..3 listed
    std::array<std::string, kFileSlots> FileNames;
    std::array<double, kFileSlots> FileDates{};
    std::string Message;
};

inline constexpr std::string_view kErrorReportTitle = "Расчет обьемной доли примесей в гелии по МВИ № 1-08";
inline constexpr std::size_t kErrorReportWidth = 80;

// What the automatic run holds when the error report is written.
struct ErrorReportRun {
    bool autoMode = false;
    std::string lastErrorText;              // LastErrorText
    std::array<std::string, 3> chromPaths;  // ChromPaths
    std::array<double, 3> analysisDates{};  // GivenAnalysisDate, PartnerDate1, PartnerDate2
};

// Wraps text to lines of at most `width` characters, breaking after the last tab, blank, '-'
// or '.' that keeps the line within the width (a run with none is cut at the width). Line
// breaks already in the text stay; blanks and tabs that start a wrapped line are dropped.
// Lines are joined with "\r\n".
std::string wrapReportText(std::string_view text, std::size_t width = kErrorReportWidth);

// The record of the error report for the run (the leading non-empty chromatogram paths, at most 3).
INFORM_REPORT_ERROR buildErrorReport(const ErrorReportRun& run);

// Clears the composer and composes the error report of `report`.
void FillErrorRTF(RtfComposer& rtf, const INFORM_REPORT_ERROR& report);

// Automatic mode with an error text only: writes the error report into each listed chromatogram
// with ResultNegative and ResultStored cleared. Files that do not load are skipped and a failed
// write does not stop the others. Returns the number of chromatograms written.
std::size_t WriteErrorReport(const ErrorReportRun& run, RtfComposer& rtfEdit, ReportChromatogram& chrom);

}  // namespace measurement
