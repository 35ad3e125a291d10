#include "printing/app/PrintJobLoader.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "exchange/MemoryWorker.h"
#include "printing/job/PrintingTexts.h"

namespace printing {

namespace {

// Opens a job mapping copying at most `limit` bytes, whatever the control record
// announces; the announced size itself goes back unchanged with the record.
bool openBounded(exchange::TMemoryWorker& worker, exchange::TMMFFileType kind, std::int32_t& sizeField,
                 std::size_t limit) {
    struct Restore {
        std::int32_t& field;
        const std::int32_t announced;
        ~Restore() { field = announced; }
    } restore{sizeField, sizeField};
    sizeField = std::clamp<std::int32_t>(restore.announced, 0, static_cast<std::int32_t>(limit));
    return worker.OpenMappedFile(kind);
}

// Step 11: the job mappings are let go first, so that a job published right after the
// write-back can never meet this program's old views; then the record goes back.
void writeBack(exchange::TMemoryWorker& worker, LoadResult& result) {
    worker.CloseFile(exchange::mmf_PRINTER_DATA);
    worker.CloseFile(exchange::mmf_PROTOCOL);
    worker.WriteConfig();
    result.wroteBack = true;
}

}  // namespace

std::int32_t ParseMainHandle(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t start = text.front() == '+' && text.size() > 1 && text[1] != '-' ? 1 : 0;
    std::int32_t value = 0;
    const auto r = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
    return value;
}

StartupAction startupActionOf(int argc, const char* const* argv) {
    const bool hasArgument = argc > 1 && argv[1] && argv[1][0] != '\0';
    return hasArgument ? StartupAction::LoadJob : StartupAction::ShowNoDataWindow;
}

namespace {

// The fill and the output of a job read whole, with the user's text when they failed or left
// out what the job asked for. Whatever they raise ends here: the caller still has to write the
// control record back.
LoadStatus fillAndOutput(TVizeroPrintDataModule& module, ReportOutput& output, std::string& error) {
    try {
        bool printed = false;
        if (output.ApplyPrinterSettings(module)) {
            module.WorkReport = module.reportOfKind(module.Job.ReportKind());
            module.fillReportOfJob();
            printed = output.PrintReports(module);
        }
        const std::string omitted = output.omissions();
        if (printed) {
            error = omitted;
            return omitted.empty() ? LoadStatus::Done : LoadStatus::OutputPartly;
        }
        const std::string reason = output.errorString();
        error = std::string(texts::kOutputFailed) + (reason.empty() ? "" : ": " + reason) +
                (omitted.empty() ? "" : "\n" + omitted);
    } catch (...) {
        // An error's own text is the library's, not the user's words.
        error = std::string(texts::kOutputFailed);
    }
    return LoadStatus::OutputFailed;
}

// Steps 4 to 10: the printer record, the job, the fill and the output.
void readAndOutput(exchange::TMemoryWorker& worker, TVizeroPrintDataModule& module, ReportOutput& output,
                   LoadResult& result) {
    using namespace exchange;
    if (!openBounded(worker, mmf_PRINTER_DATA, worker.Config.PrinterDataFileSize, INFORM_PRINTER_DATA::kSize)) {
        result.status = LoadStatus::NoPrinterData;
        return;
    }
    const std::vector<std::uint8_t> printer = worker.MemStream.bytes();
    if (!openBounded(worker, mmf_PROTOCOL, worker.Config.ProtocolSize, maxProtocolSize())) {
        result.status = LoadStatus::NoProtocol;
        return;
    }
    PrintJobData job;
    const base::Result decoded =
        decodePrintJob(printer, worker.Config.PrinterDataFileSize, worker.MemStream.bytes(), job);
    if (!decoded) {
        // A job that cannot be read whole is never printed in part.
        result.status = LoadStatus::Refused;
        result.error = decoded.errorString();
        return;
    }
    module.Job = std::move(job);
    module.XMLIsYes = marksLongTexts(module.Job.PrintProtocol);
    if (!module.reportOfKind(module.Job.ReportKind())) {
        result.status = LoadStatus::UnknownKind;  // nothing to print, nothing to say
        return;
    }
    result.status = fillAndOutput(module, output, result.error);
}

// LoadPrintData up to the write-back: everything that touches the exchange. Once the
// control record was taken, every way out writes it back.
LoadResult takeJob(TVizeroPrintDataModule& module, std::string_view firstArgument, ReportOutput& output,
                   std::string_view lockName) {
    LoadResult result;
    exchange::TMemoryWorker worker(exchange::TMemoryWorker::Build::Printing);
    worker.setLockName(std::string(lockName));
    const std::int32_t handle = ParseMainHandle(firstArgument);
    if (handle <= 0) return result;
    worker.MainHandle = static_cast<std::uint32_t>(handle);

    if (!worker.OpenMappedFile(exchange::mmf_CONFIG)) {
        result.status = LoadStatus::NoConfig;
        return result;
    }
    try {
        readAndOutput(worker, module, output, result);
    } catch (...) {
        // Out of memory while the copies were made: not printed, and still taken.
        result.status = LoadStatus::Refused;
        result.error = std::string(texts::kJobNotRead);
    }
    writeBack(worker, result);
    return result;
}

}  // namespace

LoadResult LoadPrintData(TVizeroPrintDataModule& module, std::string_view firstArgument, ReportOutput& output,
                         LoadErrorSink& errors, std::string_view lockName) {
    const LoadResult result = takeJob(module, firstArgument, output, lockName);
    // The worker is gone: the exchange is free before anything waits for the user.
    if (!result.error.empty()) errors.showLoadError(result.error);
    return result;
}

}  // namespace printing
