/*
 * Every caller shares one report over TheChromImage(), built on first use.
 */
#include "measurement/core/ChromImageReport.h"

namespace measurement {

ReportChromatogram& TheReportChromatogram() {
    static ChromImageReport report(TheChromImage());
    return report;
}

}  // namespace measurement
