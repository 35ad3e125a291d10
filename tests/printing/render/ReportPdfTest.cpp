// The four reports prepared from jobs, written as PDF and read back with poppler's tools.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "tests/printing/render/ReportJobs.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace testsupport;

namespace {

class ReportPdfTest : public ::testing::Test {
protected:
    std::string writePdf(const std::string& name) {
        render::QtTextMeasurer measurer;
        engine::PreparedReport report;
        std::string error;
        EXPECT_TRUE(PrepareWorkReport(m, measurer, clock, report, error)) << error;
        const std::string path = folder.file(name);
        render::PdfExport pdf(render::PdfExportInfo("ООО «Лаборатория»"));
        EXPECT_TRUE(pdf.Write(report, path)) << pdf.errorString();
        return path;
    }

    FixedClockAndLocale locale{dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    base::FixedClock clock{dayCountOf(2021, 7, 1, 9, 5, 3)};
    TVizeroPrintDataModule m;
    TempDir folder;
};

}  // namespace

TEST_F(ReportPdfTest, MeasurementControl) {
    LoadReportJob(m, 0, ReportStreamBytes(MakeCalcJobReport(7)));
    const std::string text = PdfText(writePdf("calc.pdf"));
    EXPECT_NE(text.find("Контроль измерений по МВИ № 1 - 08"), std::string::npos) << text;
    EXPECT_NE(text.find("Оператор: О'Нил И."), std::string::npos) << text;
}
