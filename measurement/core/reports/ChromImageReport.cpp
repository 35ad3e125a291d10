/*
 * Hands report writers one report chromatogram over the shared slot, built once.
 */
#include "measurement/core/reports/ChromImageReport.h"

namespace measurement {

ReportChromatogram& TheReportChromatogram() {
    static ChromImageReport report(TheChromImage());
    return report;
}

}  // namespace measurement
