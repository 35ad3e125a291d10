#include "measurement/core/reports/PrintJob.h"

#include "base/ByteRecord.h"
#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"

namespace measurement {

namespace {

void showError(PrintJobContext& ctx, std::string_view text) {
    ctx.messages.show(std::string(text), std::string(texts::kCaptionError), MessageIcon::Error, MessageButtons::Ok);
}

// A job nobody will take: both ready flags cleared in the shared control record and its
// mappings closed, so the next request is not refused as busy.
void withdrawJob(exchange::TMemoryWorker& w) {
    w.Config.PrinterDataReady = 0;
    w.Config.ProtocolReady = 0;
    w.WriteConfig();
    w.CloseFile(exchange::mmf_PRINTER_DATA);
    w.CloseFile(exchange::mmf_PROTOCOL);
}

void append(std::vector<std::uint8_t>& out, base::ConstByteView bytes) {
    out.insert(out.end(), bytes.data(), bytes.data() + bytes.size());
}

// The block and its rows from a page's report stream, copied unchanged.
bool appendReport(const std::vector<std::uint8_t>& stream, const exchange::ReportBlockLayout& layout,
                  std::vector<std::uint8_t>& out) {
    if (stream.size() < layout.blockSize) return false;
    const std::int32_t rows = base::ConstByteView(stream).readI32(layout.rowCountOffset);
    if (rows < 0 || rows > exchange::kMaxReportRows) return false;
    const std::uint64_t total = layout.blockSize + static_cast<std::uint64_t>(rows) * layout.rowSize;
    if (stream.size() < total) return false;
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(total));
    return true;
}

}  // namespace

bool buildPrintProtocol(const PrintJobInput& input, ControlKind kind, exchange::PrintAction action,
                        std::vector<std::uint8_t>& out) {
    out.clear();
    using exchange::PrintAction;
    if (action != PrintAction::Print && action != PrintAction::Preview && action != PrintAction::Export) return false;

    exchange::INFORM_PRINT_PROTOCOL header;
    header.Marker = 1;
    header.ReportKind = exchange::controlKindNumber(kind);
    header.DoPrint = action == PrintAction::Print;
    header.DoPreview = action == PrintAction::Preview;
    header.DoExport = action == PrintAction::Export;
    header.ExportFormat = input.settings.ReportFormat;
    header.ExportFileName = input.settings.ReportPath;
    header.PrintTitleRTF = input.settings.PrintTitleRTF;
    header.PrintEndRTF = input.settings.PrintEndRTF;
    header.TitleRTFFileName = input.settings.TitleRTFFileName;
    header.EndRTFFileName = input.settings.EndRTFFileName;
    append(out, header.toRecord().view());

    if (hasCalculation(kind)) {
        if (!appendReport(input.reportStream, exchange::reportBlockLayout(kind), out)) {
            out.clear();
            return false;
        }
    } else {
        append(out, buildComponentsReport(input.components).toRecord().view());
    }
    return true;
}

PrintJobOutcome StartPrintJob(PrintJobContext& ctx, const PrintJobInput& input, ControlKind kind,
                              exchange::PrintAction action) {
    PrintJobOutcome outcome;
    exchange::TMemoryWorker& w = ctx.worker;

    const std::string program = ctx.exeFolder + std::string(texts::kPrintProgram);
    if (!platform::fileExists(program)) {
        showError(ctx, texts::kPrintProgramMissing);
        outcome.result = PrintJobResult::ProgramMissing;
        return outcome;
    }

    w.ReadConfig();
    if (w.Config.PrinterDataReady || w.Config.ProtocolReady) {
        pid_t* const started = ctx.printingProcess;
        if (!started || *started <= 0 || platform::isChildRunning(*started)) {
            showError(ctx, texts::kPrintProgramBusy);
            outcome.result = PrintJobResult::Busy;
            return outcome;
        }
        // Its printing program ended without taking it.
        withdrawJob(w);
        *started = 0;
    }

    // The job is built before anything is touched, so a report that cannot be sent leaves
    // the previous job's mappings and the control record as they were.
    std::vector<std::uint8_t> protocol;
    if (!buildPrintProtocol(input, kind, action, protocol)) {
        showError(ctx, texts::kPrintProgramFailed);
        return outcome;
    }

    w.CloseFile(exchange::mmf_PRINTER_DATA);
    w.CloseFile(exchange::mmf_PROTOCOL);

    const auto printer = buildPrinterData(input.printer, input.settings.SimplePrint).toRecord();
    w.ClearStream();
    w.MemStream.write(printer.bytes.data(), printer.bytes.size());
    if (!w.CreateMappedFile(exchange::mmf_PRINTER_DATA)) {
        showError(ctx, texts::kPrintProgramFailed);
        return outcome;
    }

    w.ClearStream();
    w.MemStream.write(protocol.data(), protocol.size());
    if (!w.CreateMappedFile(exchange::mmf_PROTOCOL)) {
        showError(ctx, texts::kPrintProgramFailed);
        return outcome;
    }

    w.WriteConfig();

    const platform::ProcessStart started = platform::startProcess(program, {std::to_string(w.MainHandle)});
    if (!started.started) {
        // Nobody will take this job: withdraw it, or every later request would be refused
        // as busy for the rest of the run.
        withdrawJob(w);
        showError(ctx, texts::kPrintProgramFailed);
        outcome.result = PrintJobResult::StartFailed;
        return outcome;
    }
    outcome.result = PrintJobResult::Started;
    outcome.printingProcess = started.pid;
    if (ctx.printingProcess) *ctx.printingProcess = started.pid;
    return outcome;
}

}  // namespace measurement
