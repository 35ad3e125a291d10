// The program's export writers, registered as the output stage registers them: every format
// of the table has one, and a format has one writer only.

#include <gtest/gtest.h>

#include <stdexcept>

#include "printing/export/ReportExport.h"
#include "printing/render/PdfExport.h"
#include "printing/report/ReportKinds.h"

using namespace printing;

TEST(ExportWriters, EveryFormatOfTheTableHasItsOneWriter) {
    TExcelModule excel;
    ExportWriters writers;
    registerReportExports(writers);
    registerJobWorkbookExport(writers, excel);
    render::registerPdfExport(writers, [] { return std::string(); });
    for (const exchange::ExportFormatInfo& row : exchange::kExportFormats) {
        const std::uint8_t number = exchange::exportFormatNumber(row.format);
        SCOPED_TRACE(int(number));
        const ExportWriter* writer = writers.find(number);
        ASSERT_NE(writer, nullptr);
        // Only the workbook is built without the prepared report.
        EXPECT_EQ(writer->needsPages, row.format != exchange::ExportFormat::ExcelWorkbook);
        EXPECT_THROW(
            writers.add(row.format, {.needsPages = true, .write = [](const ExportInput&) { return base::Result(); }}),
            std::logic_error);
    }
    EXPECT_EQ(writers.find(exchange::kMaxExportFormat + 1), nullptr);
    EXPECT_EQ(writers.find(255), nullptr);
}
