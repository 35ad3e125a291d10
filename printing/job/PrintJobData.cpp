#include "printing/job/PrintJobData.h"

#include <algorithm>
#include <array>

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
    // The count comes from the other program: the report holds at most 100 rows, so a
    // larger count reads the first 100 and a negative one none; the rest stays unread.
    const std::int32_t count =
        std::clamp<std::int32_t>(bytes.readI32(layout.rowCountOffset), 0, exchange::kMaxReportRows);
    readRecord(bytes, block);
    rows.assign(static_cast<std::size_t>(count), Row{});
    for (Row& row : rows) {
        if (!cursor.take(layout.rowSize, bytes)) return cutShort();
        readRecord(bytes, row);
    }
    return {};
}

// The report of a calculation: its block and rows, laid out as the kind's.
template <ControlKind Kind, auto Block, auto Rows>
base::Result readCalculationReport(JobCursor& cursor, PrintJobData& job) {
    return readReport(cursor, exchange::reportBlockLayout(Kind), job.*Block, job.*Rows);
}

template <auto Rows>
int rowsRead(const PrintJobData& job) {
    return static_cast<int>((job.*Rows).size());
}

base::Result readComponents(JobCursor& cursor, PrintJobData& job) {
    base::ConstByteView block;
    if (!cursor.take(INFORM_REPORT_COMPONENTS::kSize, block)) return cutShort();
    job.ReportComponents = INFORM_REPORT_COMPONENTS::fromRecord(block);
    return {};
}

int componentCount(const PrintJobData& job) {
    return std::clamp<std::int32_t>(job.ReportComponents.CompCount, 0, INFORM_REPORT_COMPONENTS::kComponents);
}

// How the job holds the report of each kind after its header, in the order of the kinds.
struct KindRecords {
    base::Result (*read)(JobCursor&, PrintJobData&);
    int (*rowCount)(const PrintJobData&);
};
constexpr std::array<KindRecords, exchange::kControlKinds.size()> kKindRecords = {{
    {readCalculationReport<ControlKind::Measurement, &PrintJobData::ReportCalc, &PrintJobData::CalcRows>,
     rowsRead<&PrintJobData::CalcRows>},
    {readCalculationReport<ControlKind::Calibration, &PrintJobData::ReportGrad, &PrintJobData::GradRows>,
     rowsRead<&PrintJobData::GradRows>},
    {readCalculationReport<ControlKind::Accuracy, &PrintJobData::ReportAccuracy, &PrintJobData::AccuracyRows>,
     rowsRead<&PrintJobData::AccuracyRows>},
    {readComponents, componentCount},
}};

const KindRecords& recordsOf(ControlKind kind) { return kKindRecords[exchange::controlKindNumber(kind)]; }

}  // namespace

std::size_t maxProtocolSize() {
    std::size_t largest = INFORM_REPORT_COMPONENTS::kSize;
    for (const CalculationKind kind : exchange::kCalculationKinds) {
        const auto layout = exchange::reportBlockLayout(kind);
        largest =
            std::max(largest, layout.blockSize + static_cast<std::size_t>(exchange::kMaxReportRows) * layout.rowSize);
    }
    return kHeader + largest;
}

PrintJobData::PrintJobData() {
    // The header starts as zero bytes, as every other record does.
    PrintProtocol.Marker = 0;
}

int PrintJobData::reportRowCount() const {
    const std::optional<ControlKind> kind = Kind();
    return kind ? recordsOf(*kind).rowCount(*this) : 0;
}

int PrintJobData::ChromCount() const { return std::min<int>(ReportCalc.ChromCount, 3); }

base::Result decodePrintJob(base::ConstByteView printer, std::int32_t printerSize, base::ConstByteView protocol,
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

    // A number that names no kind has no report: nothing more is read, and nothing will be
    // printed.
    if (const std::optional<ControlKind> kind = job.Kind())
        if (base::Result read = recordsOf(*kind).read(cursor, job); !read) return read;

    out = std::move(job);
    return {};
}

}  // namespace printing
