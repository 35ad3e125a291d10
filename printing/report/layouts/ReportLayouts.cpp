/*
 * Maps a stored report name to the layout built for it. The four names are compared exactly, and
 * any other name yields an empty optional.
 */
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

std::optional<engine::ReportLayout> LayoutOfReport(std::string_view reportName) {
    if (reportName == "CalcGost") return CalcGostLayout();
    if (reportName == "GradReport") return GradReportLayout();
    if (reportName == "ACCReport") return ACCReportLayout();
    if (reportName == "CompPropertyReport") return CompPropertyReportLayout();
    return std::nullopt;
}

}  // namespace printing::layouts
