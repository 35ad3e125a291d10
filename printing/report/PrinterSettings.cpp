/*
 * Turns a job's stored printer record into a PrinterChoice and applies the record's mode and
 * orientation to the module. The record's DEVMODE values become the paper, copies and duplex
 * settings. Its printer index picks a name from the system list in the shared order.
 */
#include "printing/report/PrinterSettings.h"

#include <algorithm>

#include "exchange/PrinterTables.h"

namespace printing {

namespace dm = exchange::devmode;

DuplexMode duplexOfDevMode(std::int16_t code) {
    switch (code) {
        case dm::DMDUP_SIMPLEX: return DuplexMode::Simplex;
        case dm::DMDUP_VERTICAL: return DuplexMode::Vertical;
        case dm::DMDUP_HORIZONTAL: return DuplexMode::Horizontal;
        default: return DuplexMode::PrinterDefault;
    }
}

PrintParameters printParametersOf(const INFORM_PRINTER_DATA& printer) {
    const auto value = [&](INFORM_PRINTER_DATA::DevModeValue v) { return printer.dm[static_cast<std::size_t>(v)]; };
    PrintParameters p;
    const std::int16_t code = value(INFORM_PRINTER_DATA::dmPaperSize);
    const std::int16_t width = value(INFORM_PRINTER_DATA::dmPaperWidth);
    const std::int16_t length = value(INFORM_PRINTER_DATA::dmPaperLength);
    // A known code takes the table's size. DEVMODE sizes are in tenths of a millimetre, so 2100
    // becomes 210.0. An unknown code with both dimensions positive becomes a user size; otherwise
    // paper stays empty.
    if (const std::optional<dm::PaperSize> known = dm::paperOfCode(code))
        p.paper = PaperChoice{known->code, known->width / 10.0, known->length / 10.0};
    else if (width > 0 && length > 0)
        p.paper = PaperChoice{dm::DMPAPER_USER, width / 10.0, length / 10.0};
    // A count of zero or less prints one copy; 5000 is held at 999.
    p.copies = std::clamp<int>(value(INFORM_PRINTER_DATA::dmCopies), 1, kMaxCopies);
    p.duplex = duplexOfDevMode(value(INFORM_PRINTER_DATA::dmDuplex));
    return p;
}

bool SelectPrinterByIndex(const std::vector<std::string>& printers, std::int32_t index, std::string& name,
                          std::string& error) {
    // Negative values also fail here; an index of 3 with two printers reports both numbers.
    if (index < 0 || static_cast<std::size_t>(index) >= printers.size()) {
        error = "принтер с номером " + std::to_string(index) +
                " отсутствует в списке принтеров системы (принтеров: " + std::to_string(printers.size()) + ")";
        return false;
    }
    name = printers[static_cast<std::size_t>(index)];
    return true;
}

bool ApplyPrinterSettings(TVizeroPrintDataModule& module, const std::vector<std::string>& printers,
                          PrinterChoice& choice, std::string& error) {
    const INFORM_PRINTER_DATA& record = module.Job.PrinterData;
    // An empty printer list forces the no-printer index, whatever the record holds.
    const std::int32_t index = printers.empty() ? exchange::kNoPrinterIndex : record.PrinterIndex;
    PrinterChoice chosen;
    // A negative index other than kNoPrinterIndex keeps the default printer without parameters,
    // but still passes the availability and orientation step below.
    if (index >= 0) {
        if (!SelectPrinterByIndex(printers, index, chosen.printerName, error)) return false;
        chosen.parameters = printParametersOf(record);
    }
    // This is reached only after a successful selection, so a failure leaves the module unchanged.
    module.MatrixMode = record.SimplePrint != 0;
    if (index != exchange::kNoPrinterIndex) {
        chosen.printerAvailable = true;
        // Only the value 1 means landscape; every other value gives portrait.
        const engine::Orientation wanted =
            record.Landscape == 1 ? engine::Orientation::Landscape : engine::Orientation::Portrait;
        for (PrintReport* report :
             {&module.CalcGost, &module.GradReport, &module.ACCReport, &module.CompPropertyReport})
            report->PageOrientation = wanted;
    }
    // The whole choice is replaced, so nothing from an earlier choice survives.
    choice = std::move(chosen);
    return true;
}

}  // namespace printing
