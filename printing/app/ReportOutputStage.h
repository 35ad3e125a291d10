#pragma once
// The output stage of a job: the printer settings, then printing, the preview or an export.

#include <string>

#include "base/Clock.h"
#include "base/Result.h"
#include "printing/app/PrintJobLoader.h"
#include "printing/export/ExcelModule.h"

namespace printing {

// The registry key whose default value is the organisation's name, the author of PDFs.
inline constexpr const char* kOrganizationKey = "Software\\Ventrix\\Organization";
// The organisation's name; empty when it is not set.
std::string OrganizationName();

class ReportOutputStage final : public ReportOutput {
public:
    explicit ReportOutputStage(TExcelModule& excel, const base::Clock& clock = base::currentClock())
        : excel_(excel), clock_(clock) {}

    // Not built yet: the printer record is not applied.
    bool ApplyPrinterSettings(TVizeroPrintDataModule& module) override;
    // Outputs the job as its header asks: the title and end RTF files the output wants are read,
    // then the export is written in the job's format (a format above 6 prepares the report and
    // writes nothing). Printing and the preview are not built yet and output nothing.
    bool PrintReports(TVizeroPrintDataModule& module) override;
    std::string errorString() const override { return error_; }

private:
    base::Result exportReport(TVizeroPrintDataModule& module, std::uint8_t format, const std::string& path);

    TExcelModule& excel_;
    const base::Clock& clock_;
    std::string error_;
};

}  // namespace printing
