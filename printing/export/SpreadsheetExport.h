#pragma once
// Export format 4, the spreadsheet: the prepared pages on one sheet of an Excel 97
// workbook, one cell per text object placed by its position (SheetGrid), with the
// objects' fonts, alignment and frame lines; no fills, no page breaks, no empty lines,
// page headers and footers left out. A cell whose whole text is a number is a number
// cell, shown with the same digits.

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/xls/Workbook.h"

namespace printing {

// A text that is a number as the reports print them: an optional sign, digits, and a decimal
// comma or point with the digits after it, none too ("10."); no blanks, no exponent, at
// most 15 significant digits (what a number cell keeps). With the number format that shows
// the same text: as many decimals, the leading zeros, an explicit "+" or a "-" before a zero.
struct SheetNumber {
    double value = 0;
    std::string format;
    friend bool operator==(const SheetNumber&, const SheetNumber&) = default;
};
std::optional<SheetNumber> sheetNumberOf(std::string_view text);

// The workbook of the report. Failure when the report does not fit a sheet.
base::Result buildSpreadsheetWorkbook(const engine::PreparedReport& report, Workbook& book);

// Written whole or not at all.
base::Result exportSpreadsheet(const engine::PreparedReport& report, const std::string& path);

}  // namespace printing
