#pragma once
// The printer object of the measurement program (ReportPrinter): the system's printers in
// name order and the current one's set-up, which the report hand-off describes to the
// printing program in DEVMODE terms. The windows supply it over the system's printers;
// tests and automatic mode supply their own.

#include <cstdint>
#include <string>

#include "measurement/core/reports/PrinterDescription.h"

namespace measurement {

// Paper sizes a printer set-up can name. Each known one has its DEVMODE paper code; any
// other is sent as a user size with its length and width.
enum class PaperKind {
    Custom,
    Letter,
    Tabloid,
    Ledger,
    Legal,
    Statement,
    Executive,
    A2,
    A3,
    A4,
    A5,
    A6,
    B4,  // JIS B4, the DEVMODE "B4"
    B5,  // JIS B5
    Folio,
    Quarto,
    Envelope10,
    EnvelopeDL,
    EnvelopeC3,
    EnvelopeC4,
    EnvelopeC5,
    EnvelopeC6,
    EnvelopeB4,
    EnvelopeB5,
    EnvelopeB6,
    EnvelopeMonarch,
};

enum class DuplexKind { None, LongSide, ShortSide };

// The current printer's set-up in plain terms.
struct PrinterSetup {
    int printerCount = 0;  // printers the system lists
    int index = 0;         // position of the current printer in the name-sorted list
    PaperKind paper = PaperKind::A4;
    double paperWidthMm = 210.0;  // of the sheet in portrait
    double paperLengthMm = 297.0;
    bool landscape = false;
    int copies = 1;
    bool collate = false;
    bool colour = false;
    DuplexKind duplex = DuplexKind::None;
    int resolutionDpi = 0;  // 0: not known
};

// DMPAPER_* of a paper kind; 256 (user size) for Custom.
std::int16_t devModePaperCode(PaperKind paper);
inline constexpr std::int16_t kDevModeUserPaper = 256;

// The hand-off's description of the printer: index and orientation, and the DEVMODE fields
// orientation, paper size, length and width (tenths of a millimetre), scale, copies, print
// quality and resolution (when known), colour, duplex and collate. Without a printer: none.
PrinterDescription describePrinter(const PrinterSetup& setup);

// The printer object the main window and the hand-off read.
class PrinterObject {
public:
    virtual ~PrinterObject() = default;
    // Printers the system lists.
    virtual int printerCount() const = 0;
    // The current printer, described for the hand-off.
    virtual PrinterDescription describe() const = 0;
};

}  // namespace measurement
