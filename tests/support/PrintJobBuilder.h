#pragma once
// Print jobs as the measurement program publishes them: report blocks with rows whose
// texts try the printing program's quoting (apostrophes, tabs, colons, Cyrillic), the
// bytes of the protocol mapping, and a publisher that puts them into the exchange,
// truthfully or not.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/MemoryWorker.h"
#include "exchange/PrintJobRecords.h"
#include "exchange/ReportRecords.h"

namespace testsupport {

struct CalcJobReport {
    exchange::INFORM_REPORT_CALC block;
    std::vector<exchange::INFORM_CALC_ROW> rows;
};
struct GradJobReport {
    exchange::INFORM_REPORT_GRAD block;
    std::vector<exchange::INFORM_GRAD_ROW> rows;
};
struct AccuracyJobReport {
    exchange::INFORM_REPORT_ACCURACY block;
    std::vector<exchange::INFORM_ACCURACY_ROW> rows;
};

// Reports with `rows` rows (RowCount set to match).
CalcJobReport makeCalcJobReport(int rows);
GradJobReport makeGradJobReport(int rows);
AccuracyJobReport makeAccuracyJobReport(int rows);
exchange::INFORM_REPORT_COMPONENTS makeComponentsJobReport();

// The block followed by its rows: a page's report stream.
std::vector<std::uint8_t> reportStreamBytes(const CalcJobReport& r);
std::vector<std::uint8_t> reportStreamBytes(const GradJobReport& r);
std::vector<std::uint8_t> reportStreamBytes(const AccuracyJobReport& r);

// A job header for the kind, asking for a preview.
exchange::INFORM_PRINT_PROTOCOL makeJobHeader(std::uint8_t kind);
exchange::INFORM_PRINTER_DATA makePrinterData();

// The protocol mapping's bytes: the header, then the report bytes.
std::vector<std::uint8_t> protocolBytes(const exchange::INFORM_PRINT_PROTOCOL& header,
                                        const std::vector<std::uint8_t>& report);

// The records of a PDF export of a measurement report of `rows` rows to `path`, with the title
// and end blocks of the files named (an empty name: the block's flag is clear), as published on
// a machine without printers (an export needs none): it runs the same on every machine.
struct PdfExportJob {
    std::vector<std::uint8_t> printer, protocol;
};
PdfExportJob makePdfExportJob(const std::string& path, int rows, const std::string& titleFile = {},
                              const std::string& endFile = {});

// What another process sees under a mapping name right now; empty when there is none.
std::vector<std::uint8_t> sharedMappingBytes(exchange::TMMFFileType kind, std::uint32_t mainHandle);
// The control record under a MainHandle (zero when there is none of the full size).
exchange::TMemConfig sharedControlRecord(std::uint32_t mainHandle);

// The measurement side of the exchange for one MainHandle: the control mapping exists from
// construction on; publish() puts a job in as the measurement program does.
class JobPublisher {
public:
    explicit JobPublisher(std::uint32_t mainHandle);
    std::uint32_t handle() const { return worker.MainHandle; }

    // Publishes the printer record and the job and writes the control record; false when
    // a mapping could not be created. Either may be left out (not published).
    bool publish(const std::vector<std::uint8_t>* printer, const std::vector<std::uint8_t>* protocol);
    // The control record as it now stands in the mapping (all 380 bytes).
    exchange::TMemConfig shared() const;
    std::vector<std::uint8_t> sharedConfigBytes() const;
    // Changes the control record in the mapping, as a lying publisher would.
    template <typename F>
    void rewriteConfig(F change) {
        worker.ReadConfig();
        change(worker.Config);
        worker.WriteConfig();
    }

    exchange::TMemoryWorker worker;
};

}  // namespace testsupport
