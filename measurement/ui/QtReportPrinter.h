#pragma once
// ReportPrinter on Qt: the system's printers sorted by name (the printing program sorts
// them the same way, so a position means the same printer to both), the current printer
// and its set-up, the printer set-up dialog, and the set-up described for the hand-off.

#include <QStringList>

#include <memory>

#include "measurement/core/reports/PrinterSetup.h"

class QPrinter;
class QWidget;

namespace measurement {

class QtReportPrinter : public PrinterObject {
public:
    // The printers as the system lists them when first asked for (a report or the set-up
    // dialog; nothing at start-up needs them, and asking the print system costs the window's
    // start); the current one is the default printer, or the first when there is no default.
    // Its set-up (QPrinter, which asks the print system for the printer's description) is
    // made when first needed too.
    QtReportPrinter();
    ~QtReportPrinter() override;

    int printerCount() const override { return static_cast<int>(printerNames().size()); }
    PrinterDescription describe() const override;

    const QStringList& printerNames() const;
    QPrinter& printer() const;
    // The current printer's set-up in plain terms.
    PrinterSetup setup() const;

    // The printer set-up dialog; the printer chosen there becomes the current one.
    bool runSetupDialog(QWidget* parent);

private:
    mutable bool listed_ = false;
    mutable QStringList names_;
    mutable QString current_;  // empty without printers
    mutable std::unique_ptr<QPrinter> printer_;
};

// The paper kind of a Qt page size id (QPageSize::PageSizeId); Custom for the rest.
PaperKind paperKindOfQtPageSize(int pageSizeId);

}  // namespace measurement
