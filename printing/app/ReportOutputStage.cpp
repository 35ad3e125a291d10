#include "printing/app/ReportOutputStage.h"

namespace printing {

bool ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& /*module*/) { return true; }

bool ReportOutputStage::PrintReports(TVizeroPrintDataModule& /*module*/) {
    static_cast<void>(excel_);
    return true;
}

}  // namespace printing
