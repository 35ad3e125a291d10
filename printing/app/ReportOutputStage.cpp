/*
 * Carries out the output stage of a job: the export writers are registered once at construction,
 * ApplyPrinterSettings fills choice_, then PrintReports runs each of print, preview and export
 * that the protocol asks for, in that order. Printing, the preview and exports that need pages
 * build the report through prepare, under a cancellable progress window timed by stopwatch_.
 * ApplyPrinterSettings must come first, since print and preview read the choice it makes. Each
 * call clears error_ (and PrintReports omissions_) so nothing from an earlier job is reported.
 */
#include "printing/app/ReportOutputStage.h"

#include "platform/Registry.h"
#include "printing/export/ReportExport.h"
#include "printing/job/PrintingTexts.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportKinds.h"
#include "printing/report/ReportPreparation.h"

namespace printing {

// Empty both when the key cannot be read and when its value is empty; it is handed to the PDF
// export as a function, not as a value.
std::string organizationName() {
    std::string name;
    if (!platform::readRegistryDefaultValue(kOrganizationKey, name)) return {};
    return name;
}

// printers_ and preview_ bind to the owned objects only because ownPrinters_ and ownPreview_ are
// declared before them and so are built first.
ReportOutputStage::ReportOutputStage(TExcelModule& excel, const base::Clock& clock)
    : excel_(excel),
      ownPrinters_(std::make_unique<QtPrinterSystem>()),
      ownPreview_(std::make_unique<QtReportPreview>()),
      printers_(*ownPrinters_),
      preview_(*ownPreview_),
      clock_(clock) {
    registerExports();
}

// ownPrinters_ and ownPreview_ stay empty here; the references point at the caller's objects.
ReportOutputStage::ReportOutputStage(TExcelModule& excel, PrinterSystem& printers, ReportPreview& preview,
                                     const base::Clock& clock)
    : excel_(excel), printers_(printers), preview_(preview), clock_(clock) {
    registerExports();
}

void ReportOutputStage::registerExports() {
    registerReportExports(writers_);
    registerJobWorkbookExport(writers_, excel_);
    render::registerPdfExport(writers_, organizationName);
}

bool ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& module) {
    error_.clear();
    // A job that names no printer is chosen the same whatever the system has: asking CUPS
    // for its queues would only cost the export its time.
    const bool namesNoPrinter = module.Job.PrinterData.PrinterIndex == exchange::kNoPrinterIndex;
    // An empty list stands for "no printers" when the job names none.
    return printing::ApplyPrinterSettings(module, namesNoPrinter ? std::vector<std::string>{} : printers_.printers(),
                                          choice_, error_);
}

bool ReportOutputStage::PrintReports(TVizeroPrintDataModule& module) {
    error_.clear();
    omissions_.clear();
    const INFORM_PRINT_PROTOCOL& p = module.Job.PrintProtocol;
    // Each refused block adds one line, so two refusals give two lines joined by a newline.
    for (const RtfBlockRefusal& refused : module.readRtfBlocks()) {
        if (!omissions_.empty()) omissions_ += '\n';
        omissions_ +=
            std::string(refused.block == RtfBlock::Title ? texts::kOutputWithoutTitle : texts::kOutputWithoutEnd) +
            ": " + refused.reason;
    }
    // The three requests in this order; the measurement program sets one of them.
    for (const auto& [wanted, output] :
         {std::pair{p.DoPrint, &ReportOutputStage::print}, std::pair{p.DoPreview, &ReportOutputStage::preview},
          std::pair{p.DoExport, &ReportOutputStage::exportReport}}) {
        // Any nonzero flag runs its output; the first failure returns at once, so a failed print
        // also skips the preview and export.
        if (wanted == 0) continue;
        const base::Result done = (this->*output)(module);
        if (!done) {
            error_ = done.errorString();
            return false;
        }
    }
    return true;
}

base::Result ReportOutputStage::prepare(TVizeroPrintDataModule& module, engine::PreparedReport& report) const {
    render::QtTextMeasurer measurer;
    std::string error;
    // Stopped, the preparing leaves nothing behind: it may be cancelled.
    ProgressWindow progress(texts::kProgressPreparing, true, *stopwatch_);
    // Cancellation is checked first, so a cancelled preparation reports the cancel text rather
    // than the preparation's error.
    if (!prepareWorkReport(module, measurer, clock_, report, error, &progress))
        return base::Result::failure(progress.cancelled() ? std::string(texts::kOutputCancelled)
                                                          : "отчет не построен: " + error);
    return {};
}

base::Result ReportOutputStage::print(TVizeroPrintDataModule& module) {
    // Fails before preparing, so no pages are built when there is no printer.
    if (!choice_.printerAvailable) return base::Result::failure(std::string(texts::kNoPrinterToPrint));
    engine::PreparedReport report;
    if (base::Result prepared = prepare(module, report); !prepared) return prepared;
    std::string error;
    if (!printers_.Print(report, choice_, error)) return base::Result::failure(error);
    return {};
}

base::Result ReportOutputStage::preview(TVizeroPrintDataModule& module) {
    engine::PreparedReport report;
    if (base::Result prepared = prepare(module, report); !prepared) return prepared;
    std::string error;
    if (!preview_.show(report, choice_, error)) return base::Result::failure(error);
    return {};
}

base::Result ReportOutputStage::exportReport(TVizeroPrintDataModule& module) {
    const INFORM_PRINT_PROTOCOL& p = module.Job.PrintProtocol;
    module.XMLIsYes = marksLongTexts(p);
    const ExportWriter* writer = writers_.find(p.ExportFormat);
    // A writer that needs no pages writes from the job alone, with no report or progress window.
    if (writer && !writer->needsPages) return writer->write({module.Job, nullptr, p.ExportFileName, nullptr});
    engine::PreparedReport report;
    if (base::Result prepared = prepare(module, report); !prepared) return prepared;
    // No writer for these: nothing is written, and the job says so instead of passing for done.
    if (!writer)
        return base::Result::failure(std::string(texts::kUnknownExportFormat) + std::to_string(p.ExportFormat) +
                                     ", файл \"" + p.ExportFileName + "\" не записан");
    // Writers that show no progress get the pages without a progress window.
    if (!writer->showsProgress) return writer->write({module.Job, &report, p.ExportFileName, nullptr});
    // The file appears only when whole: a cancelled export leaves nothing.
    ProgressWindow progress(texts::kProgressExporting, true, *stopwatch_);
    base::Result written = writer->write({module.Job, &report, p.ExportFileName, &progress});
    // Only a failure after a cancel becomes the cancel text; any other failure keeps the writer's
    // own reason.
    if (!written && progress.cancelled()) return base::Result::failure(std::string(texts::kOutputCancelled));
    return written;
}

}  // namespace printing
