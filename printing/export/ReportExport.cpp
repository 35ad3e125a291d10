#include "printing/export/ReportExport.h"

#include "printing/export/HtmlExport.h"
#include "printing/export/OdsExport.h"
#include "printing/export/PreparedReportFile.h"
#include "printing/export/ReportWorkbooks.h"
#include "printing/export/RtfExport.h"
#include "printing/export/SpreadsheetExport.h"

namespace printing {

namespace {

// A writer of the prepared pages.
template <base::Result (*Write)(const engine::PreparedReport&, const std::string&)>
ExportWriter pagesWriter() {
    return {.needsPages = true, .write = [](const ExportInput& in) { return Write(*in.pages, in.path); }};
}

}  // namespace

void RegisterReportExports(ExportWriters& writers, TExcelModule& excel) {
    using exchange::ExportFormat;
    writers.add(ExportFormat::PreparedReport, pagesWriter<SavePreparedReport>());
    writers.add(ExportFormat::Html, pagesWriter<ExportHtml>());
    writers.add(ExportFormat::Rtf, pagesWriter<ExportRtf>());
    writers.add(ExportFormat::Spreadsheet, pagesWriter<ExportSpreadsheet>());
    writers.add(ExportFormat::Ods, pagesWriter<ExportOds>());
    writers.add(ExportFormat::ExcelWorkbook, {.needsPages = false, .write = [&excel](const ExportInput& in) {
                                                  return SaveJobWorkbook(excel, in.job, in.path);
                                              }});
}

base::Result SaveJobWorkbook(TExcelModule& excel, const PrintJobData& job, const std::string& path) {
    if (path.empty()) return base::Result::failure("не задано имя файла");
    const std::uint8_t kind = job.ReportKind();
    // The builders read these while SaveToExcelXLS runs; they are let go after it.
    const CalcReportData calc{job.ReportCalc, job.CalcRows};
    const GradReportData grad{job.ReportGrad, job.GradRows};
    const AccuracyReportData accuracy{job.ReportAccuracy, job.AccuracyRows};
    switch (kind) {
        case kReportCalc: RegisterReportWorkbook(excel, calc); break;
        case kReportGrad: RegisterReportWorkbook(excel, grad); break;
        case kReportAccuracy: RegisterReportWorkbook(excel, accuracy); break;
        case kReportComponents: RegisterReportWorkbook(excel, job.ReportComponents); break;
        default: break;
    }
    struct Unregister {
        TExcelModule& excel;
        std::uint8_t kind;
        ~Unregister() {
            if (kind <= kReportComponents) excel.SetReportBuilder(kind, nullptr);
        }
    } unregister{excel, kind};
    if (!excel.SaveToExcelXLS(path, kind))
        return base::Result::failure("не удалось записать книгу \"" + path + "\": " + excel.errorString());
    return {};
}

}  // namespace printing
