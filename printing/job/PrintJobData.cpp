#include "printing/job/PrintJobData.h"

#include <algorithm>

#include "printing/job/PrintingTexts.h"

namespace printing {

namespace {

constexpr std::size_t kHeader = INFORM_PRINT_PROTOCOL::kSize;

// A reader over the job's bytes that never moves past them: a read that does not fit
// fails and leaves the position where it was.
class JobCursor {
public:
    explicit JobCursor(base::ConstByteView bytes) : bytes_(bytes) {}
    bool take(std::size_t n, base::ConstByteView& out) {
        if (n > bytes_.size() - pos_) return false;
        out = bytes_.sub(pos_, n);
        pos_ += n;
        return true;
    }

private:
    base::ConstByteView bytes_;
    std::size_t pos_ = 0;
};

// The user's message for a job that ends before its records do.
base::Result cutShort() { return base::Result::failure(std::string(texts::kJobCutShort)); }

template <typename Block, typename Row>
base::Result readReport(JobCursor& cursor, const exchange::ReportBlockLayout& layout, Block& block,
                        std::vector<Row>& rows) {
    base::ConstByteView bytes;
    if (!cursor.take(layout.blockSize, bytes)) return cutShort();
    // The count comes from the other program: a count the report cannot hold means the
    // block is not what it claims to be, so none of it is taken.
    const std::int32_t count = bytes.readI32(layout.rowCountOffset);
    if (count < 0 || count > exchange::kMaxReportRows)
        return base::Result::failure(std::string(texts::kJobBadRowCount) + std::to_string(count));
    readRecord(bytes, block);
    rows.assign(static_cast<std::size_t>(count), Row{});
    for (Row& row : rows) {
        if (!cursor.take(layout.rowSize, bytes)) return cutShort();
        readRecord(bytes, row);
    }
    return {};
}

}  // namespace

std::size_t MaxProtocolSize() {
    std::size_t largest = INFORM_REPORT_COMPONENTS::kSize;
    for (std::uint8_t kind = 0; kind < kReportComponents; ++kind) {
        const auto layout = *exchange::reportBlockLayout(kind);
        largest =
            std::max(largest, layout.blockSize + static_cast<std::size_t>(exchange::kMaxReportRows) * layout.rowSize);
    }
    return kHeader + largest;
}

PrintJobData::PrintJobData() {
    // The header starts as zero bytes, as every other record does.
    PrintProtocol.Marker = 0;
}

int PrintJobData::ReportRowCount() const {
    switch (ReportKind()) {
        case kReportCalc: return static_cast<int>(CalcRows.size());
        case kReportGrad: return static_cast<int>(GradRows.size());
        case kReportAccuracy: return static_cast<int>(AccuracyRows.size());
        case kReportComponents:
            return std::clamp<std::int32_t>(ReportComponents.CompCount, 0, INFORM_REPORT_COMPONENTS::kComponents);
        default: return 0;
    }
}

int PrintJobData::ChromCount() const { return std::min<int>(ReportCalc.ChromCount, 3); }

base::Result DecodePrintJob(base::ConstByteView printer, std::int32_t printerSize, base::ConstByteView protocol,
                            PrintJobData& out) {
    PrintJobData job;

    // At most the record's 36 bytes; a smaller announced size leaves the rest zero.
    const std::size_t wanted = static_cast<std::size_t>(
        std::clamp<std::int32_t>(printerSize, 0, static_cast<std::int32_t>(INFORM_PRINTER_DATA::kSize)));
    if (printer.size() < wanted) return cutShort();
    base::FixedRecord<INFORM_PRINTER_DATA::kSize> printerRecord;
    printerRecord.view().copyIn(0, printer.sub(0, wanted));
    job.PrinterData = INFORM_PRINTER_DATA::fromRecord(printerRecord.view());

    JobCursor cursor(protocol);
    base::ConstByteView header;
    if (!cursor.take(kHeader, header)) return cutShort();
    job.PrintProtocol = INFORM_PRINT_PROTOCOL::fromRecord(header);

    base::Result read;
    switch (job.PrintProtocol.ReportKind) {
        case kReportCalc:
            read = readReport(cursor, *exchange::reportBlockLayout(kReportCalc), job.ReportCalc, job.CalcRows);
            break;
        case kReportGrad:
            read = readReport(cursor, *exchange::reportBlockLayout(kReportGrad), job.ReportGrad, job.GradRows);
            break;
        case kReportAccuracy:
            read =
                readReport(cursor, *exchange::reportBlockLayout(kReportAccuracy), job.ReportAccuracy, job.AccuracyRows);
            break;
        case kReportComponents: {
            base::ConstByteView block;
            if (!cursor.take(INFORM_REPORT_COMPONENTS::kSize, block)) return cutShort();
            job.ReportComponents = INFORM_REPORT_COMPONENTS::fromRecord(block);
            break;
        }
        default:
            return base::Result::failure(std::string(texts::kJobUnknownKind) +
                                         std::to_string(job.PrintProtocol.ReportKind));
    }
    if (!read) return read;

    out = std::move(job);
    return {};
}

}  // namespace printing
