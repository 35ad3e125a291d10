#pragma once
// The PDF export: the prepared pages painted into a PDF with the fonts embedded, then
// rewritten with the document information set, each page's content compact (PdfContent.h)
// and every stream left uncompressed. The
// file appears under its name only when it is whole, as every export's (writeExportFile).

#include <functional>
#include <string>

#include "printing/engine/PreparedReport.h"
#include "printing/engine/WorkProgress.h"
#include "printing/export/ExportWriters.h"

namespace printing::render {

struct PdfDocumentInfo {
    std::string author;
    std::string subject;
    std::string creator;
    std::string producer;
};

// The stored settings of the PDF filter, with the organisation's name as the author.
PdfDocumentInfo pdfExportInfo(std::string author);

class PdfExport {
public:
    explicit PdfExport(PdfDocumentInfo info) : info_(std::move(info)) {}

    // False when the file could not be written; errorString() says why, and neither the
    // file nor a temporary one is left behind.
    // `progress` is told of each page painted; a cancel writes nothing.
    bool Write(const engine::PreparedReport& report, const std::string& path, engine::WorkProgress* progress = nullptr);
    const std::string& errorString() const { return error_; }

private:
    PdfDocumentInfo info_;
    std::string error_;
};

// Registers the PDF writer (format 1); `author` gives the organisation's name at each export.
void registerPdfExport(ExportWriters& writers, std::function<std::string()> author);

}  // namespace printing::render
