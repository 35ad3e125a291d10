#include "printing/app/PrintJobLoader.h"

#include <algorithm>
#include <charconv>

#include "exchange/MemoryWorker.h"
#include "printing/job/PrintingTexts.h"

namespace printing {

namespace {

// Opens a job mapping copying at most `limit` bytes, whatever the control record
// announces; the announced size itself goes back unchanged with the record.
bool openBounded(exchange::TMemoryWorker& worker, exchange::TMMFFileType kind, std::int32_t& sizeField,
                 std::size_t limit) {
    const std::int32_t announced = sizeField;
    sizeField = std::clamp<std::int32_t>(announced, 0, static_cast<std::int32_t>(limit));
    const bool opened = worker.OpenMappedFile(kind);
    sizeField = announced;
    return opened;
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

StartupAction StartupActionOf(int argc, const char* const* argv) {
    const bool hasArgument = argc > 1 && argv[1] && argv[1][0] != '\0';
    return hasArgument ? StartupAction::LoadJob : StartupAction::ShowNoDataWindow;
}

LoadResult LoadPrintData(TVizeroPrintDataModule& module, std::string_view firstArgument, ReportOutput& output,
                         LoadErrorSink& errors, std::string_view lockName) {
    using namespace exchange;
    LoadResult result;
    TMemoryWorker worker(TMemoryWorker::Build::Printing);
    worker.setLockName(std::string(lockName));
    const std::int32_t handle = ParseMainHandle(firstArgument);
    if (handle <= 0) return result;
    worker.MainHandle = static_cast<std::uint32_t>(handle);

    if (!worker.OpenMappedFile(mmf_CONFIG)) {
        result.status = LoadStatus::NoConfig;
        return result;
    }
    if (!openBounded(worker, mmf_PRINTER_DATA, worker.Config.PrinterDataFileSize, INFORM_PRINTER_DATA::kSize)) {
        result.status = LoadStatus::NoPrinterData;
        writeBack(worker, result);
        return result;
    }
    const std::vector<std::uint8_t> printer = worker.MemStream.bytes();
    if (!openBounded(worker, mmf_PROTOCOL, worker.Config.ProtocolSize, MaxProtocolSize())) {
        result.status = LoadStatus::NoProtocol;
        writeBack(worker, result);
        return result;
    }

    PrintJobData job;
    const base::Result decoded =
        DecodePrintJob(printer, worker.Config.PrinterDataFileSize, worker.MemStream.bytes(), job);
    if (!decoded) {
        // A job that cannot be read whole is never printed in part. It is still taken off
        // the exchange: left pending, it would make the measurement program refuse every
        // later job as busy until it restarts.
        result.status = LoadStatus::Refused;
        result.error = decoded.errorString();
        errors.ShowLoadError(result.error);
        writeBack(worker, result);
        return result;
    }

    const auto outputFailed = [&] {
        result.status = LoadStatus::OutputFailed;
        result.error = std::string(texts::kOutputFailed) + output.errorString();
        errors.ShowLoadError(result.error);
        return result;
    };
    module.Job = std::move(job);
    module.XMLIsYes =
        module.Job.PrintProtocol.DoExport != 0 && module.Job.PrintProtocol.ExportFormat == kExportSpreadsheetOle;
    if (!output.ApplyPrinterSettings(module)) return outputFailed();
    module.WorkReport = module.ReportOfKind(module.Job.ReportKind());
    module.FillReportOfJob();
    if (!output.PrintReports(module)) return outputFailed();
    result.status = LoadStatus::Done;
    writeBack(worker, result);
    return result;
}

}  // namespace printing
