#pragma once
// A report stream: one block record followed by exactly RowCount row records of the same
// kind, nothing else. The calculation builds one in its context; each result tab keeps the
// last good one for printing and for the RTF block.

#include "base/ByteRecord.h"
#include "exchange/PrintJobRecords.h"
#include "exchange/ReportRecords.h"
#include "measurement/core/common/ControlKinds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace measurement {

// The report records belong to the exchange (the printing program reads them); the
// measurement program builds them under the same names.
using exchange::INFORM_ACCURACY_ROW;
using exchange::INFORM_CALC_ROW;
using exchange::INFORM_GRAD_ROW;
using exchange::INFORM_REPORT_ACCURACY;
using exchange::INFORM_REPORT_CALC;
using exchange::INFORM_REPORT_GRAD;
using exchange::kPathWidth;
using exchange::kRecordSize;
using exchange::kRowNameWidth;
using exchange::kValueWidth;
using exchange::readRecord;
using exchange::recordBytes;
using exchange::writeRecord;
namespace accuracy_row = exchange::accuracy_row;
namespace calc_row = exchange::calc_row;
namespace grad_row = exchange::grad_row;
namespace report_accuracy = exchange::report_accuracy;
namespace report_calc = exchange::report_calc;
namespace report_grad = exchange::report_grad;
using exchange::reportBlockLayout;
using exchange::ReportBlockLayout;

// Reports never have more rows than a record has entries.
inline constexpr std::int32_t kMaxReportRows = 20;

class ReportStream {
public:
    explicit ReportStream(CalculationKind kind) : kind_(kind) {}

    CalculationKind kind() const { return kind_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    void clear() { bytes_.clear(); }

    // Writes the block over the start of the stream (appending it to an empty stream).
    template <typename Block>
    void writeBlock(const Block& block) {
        check<Block>(reportBlockLayout(kind_).blockSize);
        putAt(0, recordBytes(block));
    }
    // Appends one row after what the stream holds.
    template <typename Row>
    void appendRow(const Row& row) {
        check<Row>(reportBlockLayout(kind_).rowSize);
        const auto b = recordBytes(row);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    // Rewrites row i in place (i must be a row the stream holds).
    template <typename Row>
    void writeRow(std::size_t i, const Row& row) {
        check<Row>(reportBlockLayout(kind_).rowSize);
        putAt(rowOffset(i), recordBytes(row));
    }

    // Readers bound everything by the stream's real size; a stream that is not a whole
    // report (see validate) is refused rather than read past.
    template <typename Block>
    bool readBlock(Block& block) const {
        const ReportBlockLayout l = reportBlockLayout(kind_);
        check<Block>(l.blockSize);
        if (bytes_.size() < l.blockSize) return false;
        readRecord(base::ConstByteView(bytes_.data(), l.blockSize), block);
        return true;
    }
    template <typename Row>
    bool readRow(std::size_t i, Row& row) const {
        const ReportBlockLayout l = reportBlockLayout(kind_);
        check<Row>(l.rowSize);
        const std::uint64_t off = static_cast<std::uint64_t>(l.blockSize) + static_cast<std::uint64_t>(i) * l.rowSize;
        if (i >= static_cast<std::size_t>(kMaxReportRows) || off + l.rowSize > bytes_.size()) return false;
        readRecord(base::ConstByteView(bytes_.data() + off, l.rowSize), row);
        return true;
    }

    // RowCount of the block, or nullopt when there is no block.
    std::optional<std::int32_t> rowCount() const;
    // Empty when the stream is one block and exactly RowCount rows (0..20), else why not.
    std::string validate() const;

    // Replaces the content by another stream's (a tab keeps its run's finished report).
    void assign(const ReportStream& other);
    // Takes the bytes of a report received from elsewhere; refused (false, content kept)
    // unless they form a whole report of this kind.
    bool assignBytes(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

private:
    template <typename R>
    static void check(std::size_t expected) {
        static_assert(kRecordSize<R> > 0, "not a report record");
        if (kRecordSize<R> != expected) throw std::logic_error("record of another report kind");
    }
    std::size_t rowOffset(std::size_t i) const;
    void putAt(std::size_t off, const std::vector<std::uint8_t>& b);

    CalculationKind kind_;
    std::vector<std::uint8_t> bytes_;
};

// The three tab streams, created empty at start-up and freed at exit.
struct TabReportStreams {
    ReportStream CalcReportStream{ControlKind::Measurement};
    ReportStream GradReportStream{ControlKind::Calibration};
    ReportStream AccuracyReportStream{ControlKind::Accuracy};

    // The stream of a calculation's kind.
    const ReportStream& of(CalculationKind kind) const {
        const std::array<const ReportStream*, CalculationKind::kCount> streams = {&CalcReportStream, &GradReportStream,
                                                                                  &AccuracyReportStream};
        return *streams[kind.index()];
    }
    ReportStream& of(CalculationKind kind) { return const_cast<ReportStream&>(std::as_const(*this).of(kind)); }
};

}  // namespace measurement
