#include "measurement/ui/QtReportPrinter.h"

#include <QDialogButtonBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

#include "measurement/core/windows/MainWindowRules.h"
#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

PaperKind paperKindOfQtPageSize(int pageSizeId) {
    switch (static_cast<QPageSize::PageSizeId>(pageSizeId)) {
        case QPageSize::Letter: return PaperKind::Letter;
        case QPageSize::Tabloid: return PaperKind::Tabloid;
        case QPageSize::Ledger: return PaperKind::Ledger;
        case QPageSize::Legal: return PaperKind::Legal;
        case QPageSize::Statement: return PaperKind::Statement;
        case QPageSize::Executive: return PaperKind::Executive;
        case QPageSize::A2: return PaperKind::A2;
        case QPageSize::A3: return PaperKind::A3;
        case QPageSize::A4: return PaperKind::A4;
        case QPageSize::A5: return PaperKind::A5;
        case QPageSize::A6: return PaperKind::A6;
        case QPageSize::JisB4: return PaperKind::B4;
        case QPageSize::JisB5: return PaperKind::B5;
        case QPageSize::Folio: return PaperKind::Folio;
        case QPageSize::Quarto: return PaperKind::Quarto;
        case QPageSize::Envelope10: return PaperKind::Envelope10;
        case QPageSize::EnvelopeDL: return PaperKind::EnvelopeDL;
        case QPageSize::EnvelopeC3: return PaperKind::EnvelopeC3;
        case QPageSize::EnvelopeC4: return PaperKind::EnvelopeC4;
        case QPageSize::EnvelopeC5: return PaperKind::EnvelopeC5;
        case QPageSize::EnvelopeC6: return PaperKind::EnvelopeC6;
        case QPageSize::EnvelopeB4: return PaperKind::EnvelopeB4;
        case QPageSize::EnvelopeB5: return PaperKind::EnvelopeB5;
        case QPageSize::EnvelopeB6: return PaperKind::EnvelopeB6;
        case QPageSize::EnvelopeMonarch: return PaperKind::EnvelopeMonarch;
        default: break;
    }
    return PaperKind::Custom;
}

namespace {

// Whether the operator confirmed the page properties (paper, orientation) in the dialog.
bool pagePropertiesConfirmed(const QPrintDialog& dialog) {
    for (const QDialog* child : dialog.findChildren<QDialog*>())
        if (child->inherits("QPrintPropertiesDialog") && child->result() == QDialog::Accepted) return true;
    return false;
}

}  // namespace

QtReportPrinter::QtReportPrinter() = default;

const QStringList& QtReportPrinter::printerNames() const {
    if (listed_) return names_;
    listed_ = true;
    names_ = QPrinterInfo::availablePrinterNames();
    // Byte order of the names, as the printing program sorts them.
    std::sort(names_.begin(), names_.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    if (!names_.isEmpty()) {
        const QString def = QPrinterInfo::defaultPrinterName();
        current_ = names_.contains(def) ? def : names_.front();
    }
    return names_;
}

QPrinter& QtReportPrinter::printer() const {
    if (!printer_) {
        printerNames();
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!current_.isEmpty()) printer_->setPrinterName(current_);
    }
    return *printer_;
}

QtReportPrinter::~QtReportPrinter() = default;

PrinterSetup QtReportPrinter::setup() const {
    const QPrinter& p = printer();
    PrinterSetup s;
    s.printerCount = printerCount();
    const qsizetype at = printerNames().indexOf(p.printerName());
    s.index = at < 0 ? 0 : static_cast<int>(at);
    const QPageLayout layout = p.pageLayout();
    const QPageSize size = layout.pageSize();
    s.paper = paperKindOfQtPageSize(size.id());
    const QSizeF mm = size.size(QPageSize::Millimeter);
    s.paperWidthMm = std::min(mm.width(), mm.height());
    s.paperLengthMm = std::max(mm.width(), mm.height());
    s.landscape = layout.orientation() == QPageLayout::Landscape;
    s.copies = p.copyCount();
    s.collate = p.collateCopies();
    s.colour = p.colorMode() == QPrinter::Color;
    switch (p.duplex()) {
        case QPrinter::DuplexLongSide: s.duplex = DuplexKind::LongSide; break;
        case QPrinter::DuplexShortSide: s.duplex = DuplexKind::ShortSide; break;
        default: s.duplex = DuplexKind::None; break;
    }
    s.resolutionDpi = p.resolution();
    return s;
}

PrinterDescription QtReportPrinter::describe() const { return describePrinter(setup()); }

bool QtReportPrinter::runSetupDialog(QWidget* parent) {
    if (printerNames().isEmpty()) return false;
    QPrinter& p = printer();
    const QPageLayout paperBefore = p.pageLayout();
    // Qt's print dialog, titled and buttoned as the set-up it is here: accepting it keeps the
    // printer and its set-up; printing happens later, from a report. No file to print into:
    // the report goes to a printer of the system's list.
    QPrintDialog dialog(&p, parent);
    dialog.setObjectName("PrinterSetupDialog");
    dialog.setWindowTitle(qs(mainwindow_texts::kPrinterSetupTitle));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText(qs(mainwindow_texts::kPrinterSetupAccept));
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog's page properties start from the printer's default paper, not the one chosen
    // before, and are applied on accepting even when the operator never confirmed them there:
    // the paper chosen before stays unless its properties were confirmed.
    if (!pagePropertiesConfirmed(dialog)) p.setPageLayout(paperBefore);
    return true;
}

}  // namespace measurement
