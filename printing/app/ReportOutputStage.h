#pragma once
// The output stage of a job: the printer settings, then printing, the preview or an export.

#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/Result.h"
#include "printing/app/OutputDevices.h"
#include "printing/app/PrintJobLoader.h"
#include "printing/app/ProgressWindow.h"
#include "printing/export/ExcelModule.h"
#include "printing/export/ExportWriters.h"
#include "printing/report/PrinterSettings.h"

namespace printing {

// The registry key whose default value is the organisation's name, the author of PDFs.
inline constexpr const char* kOrganizationKey = "Software\\Ventrix\\Organization";
// The organisation's name; empty when it is not set.
std::string organizationName();

class ReportOutputStage final : public ReportOutput {
public:
    // On the system's printers and the preview window.
    explicit ReportOutputStage(TExcelModule& excel, const base::Clock& clock = base::currentClock());
    // On the printers and preview given (they outlive the stage).
    ReportOutputStage(TExcelModule& excel, PrinterSystem& printers, ReportPreview& preview,
                      const base::Clock& clock = base::currentClock());

    // ApplyPrinterSettings over the system's printers; false with the reason when the job's
    // printer index names none of them.
    bool ApplyPrinterSettings(TVizeroPrintDataModule& module) override;
    // PrintReports: the title and end blocks the output wants read, then the report printed,
    // previewed (until the preview is closed) or exported in the job's format as the header
    // asks. False with the reason when an output failed; a format above 6 prepares the
    // report, writes nothing and fails so. A block whose file is refused is left out of the
    // report, which still comes out; omissions() says which and why.
    bool PrintReports(TVizeroPrintDataModule& module) override;
    std::string errorString() const override { return error_; }
    std::string omissions() const override { return omissions_; }

    // The time the progress windows of preparing and exporting go by (the steady clock
    // unless set); it outlives the stage.
    void setStopwatch(Stopwatch& stopwatch) { stopwatch_ = &stopwatch; }

    // What ApplyPrinterSettings chose.
    const PrinterChoice& printerChoice() const { return choice_; }

private:
    base::Result prepare(TVizeroPrintDataModule& module, engine::PreparedReport& report) const;
    base::Result print(TVizeroPrintDataModule& module);
    base::Result preview(TVizeroPrintDataModule& module);
    base::Result exportReport(TVizeroPrintDataModule& module);
    void registerExports();

    TExcelModule& excel_;
    std::unique_ptr<PrinterSystem> ownPrinters_;
    std::unique_ptr<ReportPreview> ownPreview_;
    PrinterSystem& printers_;
    ReportPreview& preview_;
    const base::Clock& clock_;
    SteadyStopwatch steady_;
    Stopwatch* stopwatch_ = &steady_;
    ExportWriters writers_;
    PrinterChoice choice_;
    std::string error_;
    std::string omissions_;
};

}  // namespace printing
