#pragma once
// One report job as the printing program holds it: the printer record, the job header and
// the report of the job's kind with its rows. Everything starts zero-filled and is
// replaced as a whole by a job that was read completely.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteRecord.h"
#include "base/Result.h"
#include "exchange/ControlKind.h"
#include "exchange/ExportFormats.h"
#include "exchange/PrintJobRecords.h"
#include "exchange/ReportRecords.h"

namespace printing {

using exchange::INFORM_ACCURACY_ROW;
using exchange::INFORM_CALC_ROW;
using exchange::INFORM_GRAD_ROW;
using exchange::INFORM_PRINT_PROTOCOL;
using exchange::INFORM_PRINTER_DATA;
using exchange::INFORM_REPORT_ACCURACY;
using exchange::INFORM_REPORT_CALC;
using exchange::INFORM_REPORT_COMPONENTS;
using exchange::INFORM_REPORT_GRAD;

using exchange::CalculationKind;
using exchange::ControlKind;

// XMLIsYes of a job: it exports in a format whose long texts take the add-on of the
// spreadsheet filter.
inline bool marksLongTexts(const INFORM_PRINT_PROTOCOL& protocol) {
    return protocol.DoExport != 0 && exchange::exportMarksLongTexts(protocol.ExportFormat);
}

// The most a job can hold: the header and the largest block with 100 rows. Nothing beyond
// it is ever read, so nothing beyond it is copied out of the exchange.
std::size_t maxProtocolSize();

struct PrintJobData {
    PrintJobData();

    INFORM_PRINTER_DATA PrinterData;
    INFORM_PRINT_PROTOCOL PrintProtocol;
    INFORM_REPORT_CALC ReportCalc;
    std::vector<INFORM_CALC_ROW> CalcRows;  // at most 100
    INFORM_REPORT_GRAD ReportGrad;
    std::vector<INFORM_GRAD_ROW> GradRows;
    INFORM_REPORT_ACCURACY ReportAccuracy;
    std::vector<INFORM_ACCURACY_ROW> AccuracyRows;
    INFORM_REPORT_COMPONENTS ReportComponents;

    std::uint8_t ReportKind() const { return PrintProtocol.ReportKind; }
    // The kind the header names; nothing for a number that names none.
    std::optional<ControlKind> Kind() const { return exchange::controlKindOf(PrintProtocol.ReportKind); }
    // The rows of the report: RowCount of the block (0..100), or for the reference-data
    // report its CompCount limited to 0..7.
    int reportRowCount() const;
    // Chromatograms of the job's list: ChromCount (at most 3) of the measurement report.
    int ChromCount() const;
};

// Reads a job out of the bytes copied from the exchange. printer: the printer mapping's
// copy; printerSize: the size the control record announces for it; protocol: the job
// mapping's copy. RowCount is used limited to 0..100. Every record read must be there
// whole; otherwise the job is refused with the user's message and `out` is not touched.
// A kind other than 0..3 reads the printer record and the header alone: a job with no
// report to print.
base::Result decodePrintJob(base::ConstByteView printer, std::int32_t printerSize, base::ConstByteView protocol,
                            PrintJobData& out);

}  // namespace printing
