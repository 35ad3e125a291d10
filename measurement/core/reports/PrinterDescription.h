#pragma once
// The printer a job goes to, as the windows describe it to the core: the position of the
// chosen printer in the sorted printer list and the DEVMODE values of its set-up. The
// windows fill it from the system's printers; the core turns it into the printer record.

#include <array>
#include <cstdint>

#include "exchange/PrintJobRecords.h"

namespace measurement {

struct PrinterDescription {
    bool anyPrinter = false;     // the system printer list is not empty
    std::int32_t index = 0;      // position of the current printer in that list
    bool landscape = false;      // the printer's orientation
    bool devModeLocked = false;  // its device mode could be read
    std::uint32_t dmFields = 0;  // which DEVMODE members are set (exchange::devmode::DM_*)
    std::array<std::int16_t, exchange::INFORM_PRINTER_DATA::kDevModeValues> dm{};  // dmOrientation..dmCollate
};

// The printer record of a job: index -2 and nothing else without a printer; device mode
// values only when they could be read.
exchange::INFORM_PRINTER_DATA buildPrinterData(const PrinterDescription& printer, bool simplePrint);

}  // namespace measurement
