#pragma once
// The output stage of a job: the printer settings, then printing, the preview or an export.

#include "printing/app/PrintJobLoader.h"
#include "printing/export/ExcelModule.h"

namespace printing {

class ReportOutputStage final : public ReportOutput {
public:
    explicit ReportOutputStage(TExcelModule& excel) : excel_(excel) {}

    // Not built yet: both end without output, so a job is taken and nothing is printed.
    bool ApplyPrinterSettings(TVizeroPrintDataModule& module) override;
    bool PrintReports(TVizeroPrintDataModule& module) override;
    std::string errorString() const override { return error_; }

private:
    TExcelModule& excel_;
    std::string error_;
};

}  // namespace printing
