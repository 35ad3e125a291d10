#pragma once
// The writers of the export formats, one registered per format of exchange::kExportFormats.
// The exports of the prepared pages and the report kind's workbook register from here
// (registerReportExports); the PDF, painted with Qt, registers from render/.

#include <array>
#include <functional>
#include <string>

#include "base/Result.h"
#include "exchange/ExportFormats.h"
#include "printing/engine/PreparedReport.h"
#include "printing/engine/WorkProgress.h"
#include "printing/job/PrintJobData.h"

namespace printing {

// What a writer writes from.
struct ExportInput {
    const PrintJobData& job;
    const engine::PreparedReport* pages;  // the prepared report; nullptr for a writer that needs none
    const std::string& path;
    engine::WorkProgress* progress;  // for a writer that shows its progress; may be cancelled
};

struct ExportWriter {
    // Whether the report is prepared for the writer; the workbook is built from the job's
    // records without it.
    bool needsPages = true;
    // Whether the output stage shows a progress window while it writes.
    bool showsProgress = false;
    std::function<base::Result(const ExportInput&)> write;
};

class ExportWriters {
public:
    // A format has one writer; registering a second is a program fault (std::logic_error).
    void add(exchange::ExportFormat format, ExportWriter writer);
    // The writer of a format number from a job; nullptr past the table or without a writer.
    const ExportWriter* find(std::uint8_t number) const;

private:
    std::array<ExportWriter, exchange::kExportFormatCount> writers_;
};

}  // namespace printing
