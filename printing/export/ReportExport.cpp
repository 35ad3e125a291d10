/*
 * Registers the writers of the prepared-page formats with an ExportWriters table. Each entry is
 * built by pagesWriter, which turns a save function taking a report and a path into a writer
 * marked as needing the prepared pages.
 */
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
    // The save function is a template argument, so the lambda needs no capture. It passes
    // *in.pages and the target path straight through.
    return {.needsPages = true, .write = [](const ExportInput& in) { return Write(*in.pages, in.path); }};
}

}  // namespace

void registerReportExports(ExportWriters& writers) {
    using exchange::ExportFormat;
    writers.add(ExportFormat::PreparedReport, pagesWriter<savePreparedReport>());
    writers.add(ExportFormat::Html, pagesWriter<exportHtml>());
    writers.add(ExportFormat::Rtf, pagesWriter<exportRtf>());
    writers.add(ExportFormat::Spreadsheet, pagesWriter<exportSpreadsheet>());
    writers.add(ExportFormat::Ods, pagesWriter<exportOds>());
}

}  // namespace printing
