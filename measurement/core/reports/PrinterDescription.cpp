/*
 * Turns a printer description into the exchange printer record: without a printer only the
 * no-printer index and the simple-print flag are set, and device mode values are copied only when
 * they could be read.
 */
#include "measurement/core/reports/PrinterDescription.h"

namespace measurement {

exchange::INFORM_PRINTER_DATA buildPrinterData(const PrinterDescription& printer, bool simplePrint) {
    exchange::INFORM_PRINTER_DATA d;
    if (!printer.anyPrinter) {
        d.PrinterIndex = exchange::kNoPrinterIndex;
    } else {
        d.PrinterIndex = printer.index;
        d.Landscape = printer.landscape ? 1 : 0;
        if (printer.devModeLocked) {
            d.dmFields = printer.dmFields;
            d.dm = printer.dm;
        }
    }
    d.SimplePrint = simplePrint ? 1 : 0;
    return d;
}

}  // namespace measurement
