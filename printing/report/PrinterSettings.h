#pragma once
// The printer record of a job applied: ApplyPrinterSettings sets the module's matrix mode
// and the reports' page orientation, and chooses the printer and its print parameters for
// the output. No printer is touched here; the output hands the choice to the system's
// printing, the printers reach this code as the list of their names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printing/report/VizeroPrintDataModule.h"

namespace printing {

// The duplex mode a print asks for; PrinterDefault leaves the printer's own.
enum class DuplexMode { PrinterDefault, Simplex, Vertical, Horizontal };

// A sheet: a paper the DEVMODE codes name, or (code DMPAPER_USER) a size of its own.
struct PaperChoice {
    std::int16_t code = 0;
    double widthMm = 0;  // in portrait
    double lengthMm = 0;
    friend bool operator==(const PaperChoice&, const PaperChoice&) = default;
};

// The print parameters of the record, for a printer chosen by its index.
struct PrintParameters {
    std::optional<PaperChoice> paper;  // none: each page on its own paper
    int copies = 1;
    DuplexMode duplex = DuplexMode::PrinterDefault;
    friend bool operator==(const PrintParameters&, const PrintParameters&) = default;
};

// Copies a print may ask for: what the system's print dialog offers.
inline constexpr int kMaxCopies = 999;

// Where and how the job's report prints.
struct PrinterChoice {
    // A printer can take the report: the preview offers its print button.
    bool printerAvailable = false;
    // The printer by name; empty: the system's default printer.
    std::string printerName;
    // Set for a printer chosen by index; none leaves the printer's own settings.
    std::optional<PrintParameters> parameters;
    friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// The DEVMODE duplex code as a duplex mode: 1 simplex, 2 vertical, 3 horizontal; any other
// value leaves the printer's default.
DuplexMode duplexOfDevMode(std::int16_t code);

// The print parameters of a printer record: the paper of a known code, else the record's
// own width and length when both are given; copies held within 1..kMaxCopies.
PrintParameters printParametersOf(const INFORM_PRINTER_DATA& printer);

// SelectPrinterByIndex: the name at `index` (0 or more) of the printers in the shared order.
// False with the reason when the list has no such entry.
bool SelectPrinterByIndex(const std::vector<std::string>& printers, std::int32_t index, std::string& name,
                          std::string& error);

// ApplyPrinterSettings on the job the module holds. `printers`: the system's printer names
// in the shared order. Sets MatrixMode; without a printer (index -2, or none installed)
// the choice has no printer and the pages keep their designed orientation; otherwise every
// report's page takes the record's orientation, and an index of 0 or more chooses that
// printer with the record's parameters. False with the reason (and nothing changed) when
// the index names no printer of the list.
bool ApplyPrinterSettings(TVizeroPrintDataModule& module, const std::vector<std::string>& printers,
                          PrinterChoice& choice, std::string& error);

}  // namespace printing
