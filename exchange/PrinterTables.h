#pragma once
// What both programs must agree on about printers beyond the printer record's bytes: the
// order of the system's printers that PrinterIndex counts in, and the sheet sizes of the
// DEVMODE paper codes the record carries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/PrintJobRecords.h"

namespace exchange {

// The system's printers in the order PrinterIndex counts them: by name, byte for byte.
std::vector<std::string> sortedPrinterNames(std::vector<std::string> names);

namespace devmode {

// DEVMODE's code for a paper of the user's own size (given by length and width).
inline constexpr std::int16_t DMPAPER_USER = 256;

// A paper the DEVMODE codes name, in portrait, tenths of a millimetre as DEVMODE counts.
struct PaperSize {
    std::int16_t code = 0;
    std::int16_t width = 0;
    std::int16_t length = 0;
};

// The paper of a code; none for 0, DMPAPER_USER and codes the table does not know.
std::optional<PaperSize> paperOfCode(std::int16_t code);

}  // namespace devmode
}  // namespace exchange
