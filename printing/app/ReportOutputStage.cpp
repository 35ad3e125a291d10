#include "printing/app/ReportOutputStage.h"

namespace printing {

void ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& /*module*/) {}

void ReportOutputStage::PrintReports(TVizeroPrintDataModule& /*module*/) { static_cast<void>(excel_); }

}  // namespace printing
