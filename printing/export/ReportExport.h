#pragma once
// The exports of a job, by the job header's export format.

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/export/ExcelModule.h"
#include "printing/job/PrintJobData.h"

namespace printing {

namespace exportformat {
inline constexpr std::uint8_t PreparedReport = 0;  // the prepared-report file (".fp3")
inline constexpr std::uint8_t Pdf = 1;             // painted, in render/
inline constexpr std::uint8_t Html = 2;
inline constexpr std::uint8_t Rtf = 3;
inline constexpr std::uint8_t Spreadsheet = kExportSpreadsheetOle;
inline constexpr std::uint8_t Ods = 5;
inline constexpr std::uint8_t ExcelWorkbook = 6;  // from the job's records, no report prepared
}  // namespace exportformat

// Writes the prepared pages to `path` in format 0, 2, 3, 4 or 5. Any other format writes
// nothing and succeeds: the PDF is painted elsewhere, the workbook comes from the job's
// records, and a format above 6 asks for nothing but the preparing.
base::Result ExportPreparedReport(std::uint8_t format, const engine::PreparedReport& report, const std::string& path);

// Export format 6: SaveToExcelXLS of the job's report kind with the path, the workbook built
// from the job's records.
base::Result SaveJobWorkbook(TExcelModule& excel, const PrintJobData& job, const std::string& path);

}  // namespace printing
