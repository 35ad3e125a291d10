#pragma once
// Export format 4, the spreadsheet: the prepared pages on one sheet of an Excel 97
// workbook, one cell per text object placed by its position (SheetGrid), with the
// objects' fonts, alignment and frame lines; no fills, no page breaks, no empty lines,
// page headers and footers left out.

#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/xls/Workbook.h"

namespace printing {

// The workbook of the report. Failure when the report does not fit a sheet.
base::Result BuildSpreadsheetWorkbook(const engine::PreparedReport& report, Workbook& book);

// Written whole or not at all.
base::Result ExportSpreadsheet(const engine::PreparedReport& report, const std::string& path);

}  // namespace printing
