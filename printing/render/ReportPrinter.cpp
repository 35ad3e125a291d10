/*
 * Connects a job's printer choice to Qt printing. It lists the system printers in the shared
 * order, sets up a QPrinter by name, paper, copies and duplex, and paints a prepared report's
 * pages on it. setUpPrinter runs first. printPreparedReport then reads the printer's page range
 * and writes the CUPS orientation option just before painting. Failures are returned as false,
 * with the message in the error string.
 */
#include "printing/render/ReportPrinter.h"

#include <QPrintEngine>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>

#include "exchange/PrinterTables.h"
#include "printing/render/PagePainter.h"

namespace printing::render {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

QPrinter::DuplexMode qtDuplex(DuplexMode mode) {
    switch (mode) {
        case DuplexMode::Simplex: return QPrinter::DuplexNone;
        case DuplexMode::Vertical: return QPrinter::DuplexLongSide;
        case DuplexMode::Horizontal: return QPrinter::DuplexShortSide;
        case DuplexMode::PrinterDefault: break;
    }
    // PrinterDefault ends here as DuplexAuto, although setUpPrinter never calls this for
    // PrinterDefault.
    return QPrinter::DuplexAuto;
}

// Qt hands a landscape page to CUPS as the option "landscape" without a value, which CUPS
// records as false. The job gets its orientation as the IPP attribute besides, through
// the print engine's CUPS options: the property Qt's own print dialog sets them with.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

void requestOrientation(QPrinter& printer, bool landscape) {
    QPrintEngine* engine = printer.printEngine();
    // Only native output goes through CUPS; for PDF output, or when there is no engine, the
    // options are left untouched.
    if (!engine || printer.outputFormat() != QPrinter::NativeFormat) return;
    // Name and value alternate.
    QStringList options = engine->property(kCupsOptions).toStringList();
    // Removes every earlier orientation pair, so printing again on the same printer never sends
    // two; a trailing name without a value is skipped by the i + 1 bound.
    for (qsizetype i = 0; i + 1 < options.size();) {
        if (options[i] == QLatin1String("orientation-requested"))
            options.remove(i, 2);
        else
            i += 2;
    }
    // A portrait job gets no attribute at all and keeps the printer's own orientation.
    if (landscape) options << QStringLiteral("orientation-requested") << QStringLiteral("4");
    engine->setProperty(kCupsOptions, options);
}

}  // namespace

std::optional<QPageSize> paperOf(const PrinterChoice& choice) {
    if (!choice.parameters || !choice.parameters->paper) return std::nullopt;
    const PaperChoice& p = *choice.parameters->paper;
    return pageSizeOf(p.code, p.widthMm, p.lengthMm);
}

std::vector<std::string> systemPrinterNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(utf8(name));
    return exchange::sortedPrinterNames(std::move(names));
}

bool setUpPrinter(QPrinter& printer, const PrinterChoice& choice, std::string& error) {
    QString name = QString::fromUtf8(choice.printerName.c_str());
    if (choice.printerName.empty()) {
        // The system's default printer; where none is marked so, the first one.
        name = QPrinterInfo::defaultPrinterName();
        const std::vector<std::string> all = systemPrinterNames();
        // When no printer is marked as default, the first one in the shared order is used; with no
        // printers at all the name stays empty and the check below fails.
        if (name.isEmpty() && !all.empty()) name = QString::fromUtf8(all.front().c_str());
    }
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        error = name.isEmpty() ? "в системе нет принтера" : "принтер \"" + utf8(name) + "\" недоступен";
        return false;
    }
    printer.setPrinterName(name);
    // Full-page mode puts the painter's origin at the sheet's corner rather than at the corner of
    // the printable area.
    printer.setFullPage(true);
    if (const std::optional<QPageSize> paper = paperOf(choice)) printer.setPageSize(*paper);
    if (choice.parameters) {
        printer.setCopyCount(choice.parameters->copies);
        if (choice.parameters->duplex != DuplexMode::PrinterDefault)
            printer.setDuplex(qtDuplex(choice.parameters->duplex));
    }
    return true;
}

bool printPreparedReport(QPrinter& printer, const engine::PreparedReport& report, const std::optional<QPageSize>& paper,
                         std::string& error, engine::WorkProgress* progress) {
    std::size_t first = 0, last = report.pages.size();
    // fromPage is 1-based. For example, a range of 3 to 5 on a ten-page report gives first 2 and
    // last 5, which are page indices 2, 3 and 4. A toPage of 0 keeps the report's end.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = static_cast<std::size_t>(printer.fromPage() - 1);
        if (printer.toPage() > 0) last = std::min(last, static_cast<std::size_t>(printer.toPage()));
    }
    // Clamps a range that reaches past the report; a fromPage beyond the end leaves first >= last,
    // which means no pages.
    last = std::min(last, report.pages.size());
    // Landscape is requested only when every page in the range is landscape; a mixed or empty
    // range asks for nothing.
    const bool landscape =
        first < last && std::all_of(report.pages.begin() + static_cast<std::ptrdiff_t>(first),
                                    report.pages.begin() + static_cast<std::ptrdiff_t>(last), [](const auto& page) {
                                        return page.format.orientation == engine::Orientation::Landscape;
                                    });
    requestOrientation(printer, landscape);
    // Painting can finish while the printer is still left in its error state, so both conditions
    // are checked.
    if (!paintPages(printer, report, first, last, paper, progress) || printer.printerState() == QPrinter::Error) {
        error = "принтер \"" + utf8(printer.printerName()) + "\" не принял страницы отчета";
        return false;
    }
    return true;
}

}  // namespace printing::render
