#pragma once
// Taking one report job out of the exchange: the control record, the printer record and
// the job, in that order, by the number the measurement program gave on the command line;
// then the fill of the job's report, the output, and the control record written back with
// both ready flags cleared, which tells the measurement program that the job was taken.
//
// Once the control record was taken it goes back on every way out, a failed job included:
// a job left pending would make the measurement program answer "busy" to every later job
// until it restarts. An error is shown only after that, so an error box that nobody
// answers never holds the exchange.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/MMFFileType.h"
#include "printing/report/VizeroPrintDataModule.h"

namespace printing {

// The output stage: printer settings before the fill, the print, preview or export after
// it. A step that fails returns false with the reason, in the user's words, in errorString();
// the job is then taken without output. What an output left out of the report that the job
// asked for (a title or end block it refused) is in omissions(), in the user's words.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual bool ApplyPrinterSettings(TVizeroPrintDataModule& module) = 0;
    virtual bool PrintReports(TVizeroPrintDataModule& module) = 0;
    virtual std::string errorString() const = 0;
    virtual std::string omissions() const { return {}; }
};

// Where a job's errors are shown (an error box in the program).
class LoadErrorSink {
public:
    virtual ~LoadErrorSink() = default;
    virtual void showLoadError(const std::string& text) = 0;
};

// The first argument as a signed 32-bit decimal number (an optional sign, then digits);
// 0 when it is empty or anything else.
std::int32_t ParseMainHandle(std::string_view text);

// What the program does with its first argument: the no-data window when there is none
// (or it is empty), otherwise it takes the job.
enum class StartupAction { ShowNoDataWindow, LoadJob };
StartupAction startupActionOf(int argc, const char* const* argv);

enum class LoadStatus {
    NotAJob,        // the argument is not a positive number: nothing opened
    NoConfig,       // no control record under that number: nothing written back
    NoPrinterData,  // no printer record: written back, the job stays pending
    NoProtocol,     // no job: written back, the job stays pending
    UnknownKind,    // a kind with no report: nothing printed or shown, written back
    Refused,        // the job is not whole: written back, then shown
    OutputFailed,   // the fill or the output failed: written back, then shown
    OutputPartly,   // output without a block it asked for: written back, then shown
    Done,           // output and written back
};

struct LoadResult {
    LoadStatus status = LoadStatus::NotAJob;
    bool wroteBack = false;  // the result of the loading routine: the control record went back
    std::string error;       // what was shown
};

// LoadPrintData. The module's job is replaced only by a job read whole. An error goes to
// `errors` after the control record was written back and the mappings were let go.
LoadResult LoadPrintData(TVizeroPrintDataModule& module, std::string_view firstArgument, ReportOutput& output,
                         LoadErrorSink& errors, std::string_view lockName = exchange::ZorvPrintLockMutexName);

}  // namespace printing
