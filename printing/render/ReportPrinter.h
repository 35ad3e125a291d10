#pragma once
// Printing on the system's printers: their names in the order both programs count them,
// a QPrinter set up as the job's printer record chose, and the prepared pages printed on it.

#include <QPageSize>
#include <QPrinter>
#include <optional>
#include <string>
#include <vector>

#include "printing/engine/PreparedReport.h"
#include "printing/engine/WorkProgress.h"
#include "printing/report/PrinterSettings.h"

namespace printing::render {

// The names of the system's printers (CUPS queues) in the shared order.
std::vector<std::string> systemPrinterNames();

// Sets the printer up as chosen: the printer by name (or the default one), the sheet's
// corner as the page's origin, paper, copies and duplex. False with the reason when the
// chosen printer does not exist.
bool setUpPrinter(QPrinter& printer, const PrinterChoice& choice, std::string& error);

// The sheet the choice prints on; none: each page on its own.
std::optional<QPageSize> paperOf(const PrinterChoice& choice);

// Prints the report on a printer set up as chosen: the pages of the printer's page range
// (all without one), each turned as it is, on `paper` or on its own sheet. False with the
// reason when the printer does not take the pages.
bool printPreparedReport(QPrinter& printer, const engine::PreparedReport& report, const std::optional<QPageSize>& paper,
                         std::string& error, engine::WorkProgress* progress = nullptr);

}  // namespace printing::render
