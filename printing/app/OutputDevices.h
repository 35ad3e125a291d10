#pragma once
// What the output stage prints and previews on: the system's printers and the preview
// window, behind small interfaces that tests replace.

#include <string>
#include <vector>

#include "printing/engine/PreparedReport.h"
#include "printing/report/PrinterSettings.h"

namespace printing {

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // The names of the system's printers in the order PrinterIndex counts them.
    virtual std::vector<std::string> printers() = 0;
    // Prints the report as chosen, without a dialog. False with the reason.
    virtual bool Print(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) = 0;
};

class ReportPreview {
public:
    virtual ~ReportPreview() = default;
    // Shows the report until the person closes the preview; its print button (offered when
    // the choice has a printer) prints through the print dialog. False with the reason when
    // no window can be shown here.
    virtual bool show(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) = 0;
};

// The system's printers through Qt (CUPS).
class QtPrinterSystem final : public PrinterSystem {
public:
    std::vector<std::string> printers() override;
    bool Print(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) override;
};

// The preview window, modal, where a person can see it.
class QtReportPreview final : public ReportPreview {
public:
    bool show(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) override;
};

}  // namespace printing
