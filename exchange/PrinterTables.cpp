#include "exchange/PrinterTables.h"

#include <algorithm>

namespace exchange {

std::vector<std::string> sortedPrinterNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

namespace devmode {

namespace {

// The system's paper codes with their sheets (width x length, portrait).
constexpr PaperSize kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794},  // Letter 8.5 x 11 in
    {3, 2794, 4318},               // Tabloid 11 x 17 in
    {4, 4318, 2794},               // Ledger 17 x 11 in
    {DMPAPER_LEGAL, 2159, 3556},   // Legal 8.5 x 14 in
    {6, 1397, 2159},               // Statement 5.5 x 8.5 in
    {7, 1842, 2667},               // Executive 7.25 x 10.5 in
    {DMPAPER_A3, 2970, 4200},
    {DMPAPER_A4, 2100, 2970},
    {DMPAPER_A5, 1480, 2100},
    {12, 2570, 3640},  // B4 (JIS)
    {13, 1820, 2570},  // B5 (JIS)
    {14, 2159, 3302},  // Folio 8.5 x 13 in
    {15, 2150, 2750},  // Quarto
    {20, 1048, 2413},  // Envelope #10
    {27, 1100, 2200},  // Envelope DL
    {28, 1620, 2290},  // Envelope C5
    {29, 3240, 4580},  // Envelope C3
    {30, 2290, 3240},  // Envelope C4
    {31, 1140, 1620},  // Envelope C6
    {33, 2500, 3530},  // Envelope B4
    {34, 1760, 2500},  // Envelope B5
    {35, 1760, 1250},  // Envelope B6
    {37, 984, 1905},   // Envelope Monarch
    {66, 4200, 5940},  // A2
    {70, 1050, 1480},  // A6
};

}  // namespace

std::optional<PaperSize> paperOfCode(std::int16_t code) {
    for (const PaperSize& p : kPapers)
        if (p.code == code) return p;
    return std::nullopt;
}

}  // namespace devmode
}  // namespace exchange
