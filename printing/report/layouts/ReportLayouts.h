#pragma once
// The four stored report layouts, built in code: the measurement, calibration and
// accuracy control reports and the reference-data report.

#include <optional>
#include <string_view>

#include "printing/engine/Layout.h"

namespace printing::layouts {

engine::ReportLayout CalcGostLayout();
engine::ReportLayout GradReportLayout();
engine::ReportLayout ACCReportLayout();
engine::ReportLayout CompPropertyReportLayout();

// The layout of the report of that name ("CalcGost", ...); nothing for another name.
std::optional<engine::ReportLayout> LayoutOfReport(std::string_view reportName);

}  // namespace printing::layouts
