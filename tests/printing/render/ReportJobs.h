#pragma once
// The report module with a job as the measurement program publishes it, filled for output.

#include <gtest/gtest.h>

#include <functional>

#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "printing/report/VizeroPrintDataModule.h"
#include "tests/support/PrintJobBuilder.h"

namespace testsupport {

// The bytes of a reference-data report as the job carries them.
inline std::vector<std::uint8_t> componentsJobBytes(const exchange::INFORM_REPORT_COMPONENTS& c) {
    const auto r = c.toRecord();
    return {r.bytes.begin(), r.bytes.end()};
}

// Reads the job into the module and runs the fill of its kind, as the loading does.
// `header` may change the job header first (export format, RTF flags).
inline void loadReportJob(printing::TVizeroPrintDataModule& m, std::uint8_t kind,
                          const std::vector<std::uint8_t>& report,
                          const std::function<void(exchange::INFORM_PRINT_PROTOCOL&)>& header = {}) {
    exchange::INFORM_PRINT_PROTOCOL h = makeJobHeader(kind);
    if (header) header(h);
    const auto printer = makePrinterData().toRecord();
    const auto protocol = protocolBytes(h, report);
    const base::Result r = printing::decodePrintJob(printer.view(), 36, protocol, m.Job);
    ASSERT_TRUE(r.ok()) << r.errorString();
    m.XMLIsYes = printing::marksLongTexts(h);
    m.WorkReport = m.reportOfKind(kind);
    m.fillReportOfJob();
}

// The module's work report prepared with Qt's fonts, as the output stage prepares it.
inline printing::engine::PreparedReport preparedReportJob(printing::TVizeroPrintDataModule& m,
                                                          const base::Clock& clock) {
    printing::render::QtTextMeasurer measurer;
    printing::engine::PreparedReport report;
    std::string error;
    EXPECT_TRUE(printing::prepareWorkReport(m, measurer, clock, report, error)) << error;
    return report;
}

}  // namespace testsupport
