#include "printing/export/ReportExport.h"

#include "printing/export/HtmlExport.h"
#include "printing/export/OdsExport.h"
#include "printing/export/PreparedReportFile.h"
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

void RegisterReportExports(ExportWriters& writers) {
    using exchange::ExportFormat;
    writers.add(ExportFormat::PreparedReport, pagesWriter<SavePreparedReport>());
    writers.add(ExportFormat::Html, pagesWriter<ExportHtml>());
    writers.add(ExportFormat::Rtf, pagesWriter<ExportRtf>());
    writers.add(ExportFormat::Spreadsheet, pagesWriter<ExportSpreadsheet>());
    writers.add(ExportFormat::Ods, pagesWriter<ExportOds>());
}

}  // namespace printing
