#pragma once
// The four stored report layouts, built in code: the measurement, calibration and
// accuracy control reports and the reference-data report.

#include <optional>
#include <string_view>

#include "printing/engine/Layout.h"

namespace printing::layouts {

engine::ReportLayout calcGostLayout();
engine::ReportLayout gradReportLayout();
engine::ReportLayout accReportLayout();
engine::ReportLayout compPropertyReportLayout();

}  // namespace printing::layouts
