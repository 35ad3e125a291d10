/*
 * Maps a printer set-up given in plain terms onto the DEVMODE-style description that the report
 * hand-off sends. devModePaperCode picks a paper code for each known kind. describePrinter fills
 * each field through one setter, which marks the field's bit in dmFields and stores its value.
 * Sizes are converted to tenths of a millimetre, and counts are held to the non-negative 16-bit
 * range.
 */
#include "measurement/core/reports/PrinterSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace measurement {

namespace dm = exchange::devmode;
using Value = exchange::INFORM_PRINTER_DATA::DevModeValue;

std::int16_t devModePaperCode(PaperKind paper) {
    switch (paper) {
        case PaperKind::Letter: return dm::DMPAPER_LETTER;
        case PaperKind::Tabloid: return 3;
        case PaperKind::Ledger: return 4;
        case PaperKind::Legal: return dm::DMPAPER_LEGAL;
        case PaperKind::Statement: return 6;
        case PaperKind::Executive: return 7;
        case PaperKind::A2: return 66;
        case PaperKind::A3: return dm::DMPAPER_A3;
        case PaperKind::A4: return dm::DMPAPER_A4;
        case PaperKind::A5: return dm::DMPAPER_A5;
        case PaperKind::A6: return 70;
        case PaperKind::B4: return 12;
        case PaperKind::B5: return 13;
        case PaperKind::Folio: return 14;
        case PaperKind::Quarto: return 15;
        case PaperKind::Envelope10: return 20;
        case PaperKind::EnvelopeDL: return 27;
        case PaperKind::EnvelopeC3: return 29;
        case PaperKind::EnvelopeC4: return 30;
        case PaperKind::EnvelopeC5: return 28;
        case PaperKind::EnvelopeC6: return 31;
        case PaperKind::EnvelopeB4: return 33;
        case PaperKind::EnvelopeB5: return 34;
        case PaperKind::EnvelopeB6: return 35;
        case PaperKind::EnvelopeMonarch: return 37;
        case PaperKind::Custom: break;
    }
    // Custom breaks out of the switch to the user-size code, as does any value outside the
    // enumerators.
    return kDevModeUserPaper;
}

namespace {

// Millimetres as DEVMODE's tenths, held within its 16 bits.
std::int16_t tenthsOfMm(double mm) {
    // Rounds before bounding, so 210.04 mm becomes 2100. Zero, negative and NaN lengths give 0,
    // because !(t > 0) is true for each of them. Anything above 32767 tenths is held at that
    // limit.
    const double t = std::round(mm * 10.0);
    if (!(t > 0)) return 0;
    return static_cast<std::int16_t>(std::min<double>(t, std::numeric_limits<std::int16_t>::max()));
}

// Negative values become 0 and anything over 32767 becomes 32767, so the cast never wraps.
std::int16_t clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, 0, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

PrinterDescription describePrinter(const PrinterSetup& s) {
    PrinterDescription d;
    // With no printers the description keeps its defaults and anyPrinter stays false, so
    // buildPrinterData sends the no-printer index.
    if (s.printerCount <= 0) return d;
    d.anyPrinter = true;
    // printerCount is at least 1 here, so the bounds are ordered. An index outside the list is
    // pulled to its nearest end: with 3 printers, 5 gives 2 and -1 gives 0.
    d.index = std::clamp(s.index, 0, s.printerCount - 1);
    d.landscape = s.landscape;
    // The set-up is known here, so its device mode counts as read and every value set below is
    // sent.
    d.devModeLocked = true;

    auto set = [&d](std::uint32_t field, Value which, std::int16_t v) {
        d.dmFields |= field;
        d.dm[static_cast<std::size_t>(which)] = v;
    };
    set(dm::DM_ORIENTATION, Value::dmOrientation, s.landscape ? dm::DMORIENT_LANDSCAPE : dm::DMORIENT_PORTRAIT);
    set(dm::DM_PAPERSIZE, Value::dmPaperSize, devModePaperCode(s.paper));
    set(dm::DM_PAPERLENGTH, Value::dmPaperLength, tenthsOfMm(s.paperLengthMm));
    set(dm::DM_PAPERWIDTH, Value::dmPaperWidth, tenthsOfMm(s.paperWidthMm));
    set(dm::DM_SCALE, Value::dmScale, 100);
    set(dm::DM_COPIES, Value::dmCopies, clamp16(std::max(s.copies, 1)));
    // Print quality and Y resolution are marked only when a resolution is known; otherwise their
    // dmFields bits stay clear.
    if (s.resolutionDpi > 0) {
        set(dm::DM_PRINTQUALITY, Value::dmPrintQuality, clamp16(s.resolutionDpi));
        set(dm::DM_YRESOLUTION, Value::dmYResolution, clamp16(s.resolutionDpi));
    }
    set(dm::DM_COLOR, Value::dmColor, s.colour ? dm::DMCOLOR_COLOR : dm::DMCOLOR_MONOCHROME);
    // Any duplex kind other than the two sides, None included, goes out as simplex.
    std::int16_t duplex = dm::DMDUP_SIMPLEX;
    if (s.duplex == DuplexKind::LongSide) duplex = dm::DMDUP_VERTICAL;
    if (s.duplex == DuplexKind::ShortSide) duplex = dm::DMDUP_HORIZONTAL;
    set(dm::DM_DUPLEX, Value::dmDuplex, duplex);
    set(dm::DM_COLLATE, Value::dmCollate, s.collate ? dm::DMCOLLATE_TRUE : dm::DMCOLLATE_FALSE);
    return d;
}

}  // namespace measurement
