// A stand-in for the printing program's job loading, started by the exchange tests as a
// real second process. It takes the job in the printing program's order: the control
// record, the printer record, the job; then it writes the control record back with the
// ready flags cleared. What it copied goes into the folder named by
// VENTRIX_EXCHANGE_READER_OUT, so the test can compare it with what was published:
//   argument.txt  the first argument as given
//   config.bin    the control record as read (the 376 bytes the printing program knows)
//   printer.bin   the printer record (36 bytes)
//   protocol.bin  the job header, the report block and the rows, as read
// Exit codes: 0 taken and written back, 10 no argument, 11 not a positive number,
// 12 no control record, 13 the job was shorter than it announced (nothing written back).
// With VENTRIX_EXCHANGE_READER_HOLD=<descriptor> it plays a printing program that hangs with
// the job: once the job is read it writes one byte to that descriptor and waits, without
// writing the control record back, until it is killed.

#include <unistd.h>
#include <optional>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/MemoryWorker.h"
#include "exchange/PrintJobRecords.h"
#include "platform/FileHandle.h"

namespace {

std::int32_t parseMainHandle(const std::string& text) {
    std::int32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
    return v;
}

bool readInto(exchange::MemoryStream& s, std::vector<std::uint8_t>& out, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    return s.read(out.data() + at, n);
}

void save(const std::string& folder, const char* name, const void* data, std::size_t n) {
    if (!folder.empty()) platform::writeWholeFile(folder + "/" + name, data, n);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace exchange;
    const char* outEnv = std::getenv("VENTRIX_EXCHANGE_READER_OUT");
    const std::string out = outEnv ? outEnv : "";
    const std::string arg = argc > 1 ? argv[1] : "";
    save(out, "argument.txt", arg.data(), arg.size());
    if (arg.empty()) return 10;

    TMemoryWorker worker(TMemoryWorker::Build::Printing);
    const std::int32_t handle = parseMainHandle(arg);
    if (handle <= 0) return 11;
    worker.MainHandle = static_cast<std::uint32_t>(handle);

    if (!worker.OpenMappedFile(mmf_CONFIG)) return 12;
    save(out, "config.bin", &worker.Config, worker.configSize());

    if (worker.OpenMappedFile(mmf_PRINTER_DATA)) {
        std::vector<std::uint8_t> printer(INFORM_PRINTER_DATA::kSize, 0);
        const std::int32_t announced = worker.Config.PrinterDataFileSize;
        const std::size_t n =
            std::min<std::size_t>(announced > 0 ? static_cast<std::size_t>(announced) : 0, INFORM_PRINTER_DATA::kSize);
        if (!worker.MemStream.read(printer.data(), n)) return 13;
        save(out, "printer.bin", printer.data(), printer.size());

        if (worker.OpenMappedFile(mmf_PROTOCOL)) {
            std::vector<std::uint8_t> job;
            if (!readInto(worker.MemStream, job, INFORM_PRINT_PROTOCOL::kSize)) return 13;
            const std::optional<ControlKind> kind = controlKindOf(job[INFORM_PRINT_PROTOCOL::oReportKind]);
            if (kind && hasCalculation(*kind)) {
                const ReportBlockLayout layout = reportBlockLayout(*kind);
                if (!readInto(worker.MemStream, job, layout.blockSize)) return 13;
                const auto block = base::ConstByteView(job).sub(INFORM_PRINT_PROTOCOL::kSize, layout.blockSize);
                const std::int32_t rows = std::clamp(block.readI32(layout.rowCountOffset), 0, kMaxReportRows);
                for (std::int32_t i = 0; i < rows; ++i)
                    if (!readInto(worker.MemStream, job, layout.rowSize)) return 13;
            } else if (kind == ControlKind::ReferenceData) {
                if (!readInto(worker.MemStream, job, INFORM_REPORT_COMPONENTS::kSize)) return 13;
            }
            save(out, "protocol.bin", job.data(), job.size());
        }
    }
    if (const char* hold = std::getenv("VENTRIX_EXCHANGE_READER_HOLD")) {
        const char held = 1;
        (void)!::write(std::atoi(hold), &held, 1);
        for (;;)
            ::pause();
    }
    worker.WriteConfig();
    return 0;
}
