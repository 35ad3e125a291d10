#pragma once
// The exports of a job that need no Qt: the prepared pages in formats 0, 2, 3, 4 and 5, and
// the report kind's workbook (format 6).

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/export/ExcelModule.h"
#include "printing/export/ExportWriters.h"
#include "printing/job/PrintJobData.h"

namespace printing {

// Registers the writers of these formats; the workbook is built on `excel`, which outlives
// `writers`.
void RegisterReportExports(ExportWriters& writers, TExcelModule& excel);

// Export format 6: SaveToExcelXLS of the job's report kind with the path, the workbook built
// from the job's records.
base::Result SaveJobWorkbook(TExcelModule& excel, const PrintJobData& job, const std::string& path);

}  // namespace printing
