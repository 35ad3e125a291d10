#pragma once
// Handing a report to the printing program: the printer record and the job go into the
// exchange mappings, the control record marks both as ready, and the printing program is
// started with the number that ends every mapping name. Nothing waits for it: it clears
// the ready flags when it has taken the job.

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/MemoryWorker.h"
#include "exchange/PrintJobRecords.h"
#include "measurement/core/common/ControlKinds.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/reports/ComponentsReport.h"
#include "measurement/core/reports/PrinterDescription.h"

namespace measurement {

// The state fields and settings a job carries.
struct PrintJobSettings {
    std::uint8_t ReportFormat = 0;  // export format, 0..6
    std::string ReportPath;         // export file
    bool SimplePrint = false;
    bool PrintTitleRTF = false;
    bool PrintEndRTF = false;
    std::string TitleRTFFileName;
    std::string EndRTFFileName;
};

struct PrintJobInput {
    PrintJobSettings settings;
    PrinterDescription printer;
    // A calculation's kind: the report stream of the page, its block followed by RowCount rows.
    std::vector<std::uint8_t> reportStream;
    // The reference data.
    ComponentsReportInput components;
};

struct PrintJobContext {
    exchange::TMemoryWorker& worker;  // MainHandle set and the control mapping created
    MessageBoxSink& messages;
    std::string exeFolder;  // the program folder, with its trailing '/'
    // The printing program started for the last job (0: none), kept by the caller from job to
    // job: a pending job whose program no longer runs is nobody's, and is withdrawn. None
    // given: a pending job always keeps the exchange busy.
    pid_t* printingProcess = nullptr;
};

enum class PrintJobResult {
    Started,         // the job is published and the printing program runs
    ProgramMissing,  // no printing program in the program folder
    Busy,            // the previous job is still pending
    Failed,          // the job could not be built or published
    StartFailed,     // the printing program could not be started; the job was withdrawn
};

struct PrintJobOutcome {
    PrintJobResult result = PrintJobResult::Failed;
    pid_t printingProcess = 0;  // when started
};

// Every failure is shown in an error box. A job still
// pending refuses the request as busy while the printing program started for it runs; when
// that program has ended without taking it (it died, or was killed), the job is withdrawn
// and the request goes ahead.
PrintJobOutcome StartPrintJob(PrintJobContext& context, const PrintJobInput& input, ControlKind kind,
                              exchange::PrintAction action);

// The bytes of the protocol mapping: the job header, then the report block and its rows.
// False when the action is unknown or the report stream does not hold a whole
// report (a block and RowCount rows, RowCount 0..100).
bool buildPrintProtocol(const PrintJobInput& input, ControlKind kind, exchange::PrintAction action,
                        std::vector<std::uint8_t>& out);

}  // namespace measurement
