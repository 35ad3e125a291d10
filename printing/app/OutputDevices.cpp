/*
 * Implements the printer and preview interfaces on Qt. Printing without a dialog sets up a
 * high-resolution QPrinter from the choice and renders the prepared report under a progress window
 * that offers no cancel. The preview is a modal TPreviewForm, refused where no person can answer a
 * window. Its print button opens the print dialog on the chosen printer, and its open and save
 * buttons go through the prepared-report file functions.
 */
#include "printing/app/OutputDevices.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "printing/app/ErrorBox.h"
#include "printing/app/PreviewForm.h"
#include "printing/app/ProgressWindow.h"
#include "printing/export/PreparedReportFile.h"
#include "printing/job/PrintingTexts.h"
#include "printing/render/PagePainter.h"
#include "printing/render/ReportPrinter.h"
#include "qtsupport/QtText.h"

namespace printing {

using qtsupport::qs;

std::vector<std::string> QtPrinterSystem::printers() { return render::systemPrinterNames(); }

bool QtPrinterSystem::Print(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) {
    QPrinter printer(QPrinter::HighResolution);
    if (!render::setUpPrinter(printer, choice, error)) return false;
    printer.setDocName(qs(report.name));
    // Pages handed to the printer cannot be taken back: no cancel.
    SteadyStopwatch stopwatch;
    ProgressWindow progress(texts::kProgressPrinting, false, stopwatch);
    return render::printPreparedReport(printer, report, render::paperOf(choice), error, &progress);
}

namespace {

// The preview's print button: the print dialog on the chosen printer, offering the pages of
// the preview's settings, then the pages on the printer, paper and page range the person
// chose there.
void printFromPreview(QWidget* parent, const engine::PreviewModel& preview, const PrinterChoice& choice) {
    const engine::PreparedReport& report = preview.report();
    QPrinter printer(QPrinter::HighResolution);
    std::string error;
    if (render::setUpPrinter(printer, choice, error)) {
        printer.setDocName(qs(report.name));
        // When the choice gives no paper, the printer takes the first page's format, so the dialog
        // opens on the report's own page size.
        if (!render::paperOf(choice) && !report.pages.empty())
            printer.setPageSize(render::pageLayoutOf(report.pages.front().format).pageSize());
        // The preview's range is zero-based and inclusive, and it is handed on only when it leaves
        // pages out. For 10 pages, {0, 9} keeps the dialog's whole-document default, while {2, 4}
        // becomes pages 3 to 5.
        if (const auto range = preview.printRange();
            range && (range->first > 0 || range->second + 1 < static_cast<int>(report.pages.size()))) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(range->first + 1, range->second + 1);
        }
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, static_cast<int>(report.pages.size()));
        if (dialog.exec() != QDialog::Accepted) return;
        SteadyStopwatch stopwatch;
        ProgressWindow progress(texts::kProgressPrinting, false, stopwatch);
        // The page size is read back from the printer, not taken from the choice, because the
        // person may have changed the paper in the dialog.
        if (render::printPreparedReport(printer, report, printer.pageLayout().pageSize(), error, &progress)) return;
    }
    // Reached when set-up or printing fails. A cancelled dialog has already returned without a
    // message.
    QMessageBox::critical(parent, qs(texts::kCaptionError), qs(std::string(texts::kOutputFailed) + error));
}

}  // namespace

bool QtReportPreview::show(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) {
    // Checked before any widget is made, so a display-less run reports the reason instead of
    // blocking on a window nobody sees.
    if (!personCanAnswerHere()) {
        error = texts::kNoDisplayForPreview;
        return false;
    }
    TPreviewForm form(report, choice.printerAvailable);
    form.setPrintHandler([&] { printFromPreview(&form, form.model(), choice); });
    form.setReportFiles({savePreparedReport, loadPreparedReport});
    form.exec();
    return true;
}

}  // namespace printing
