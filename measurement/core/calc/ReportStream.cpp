/*
 * Checks and edits the bytes of a report stream. The block's RowCount, read at the layout's
 * offset, fixes the stream's required length. rowCount and validate check that shape. assignBytes
 * validates a candidate before taking its bytes, so a refused input leaves the content unchanged.
 * rowOffset and putAt bound the writes made by the header's templates.
 */
#include "measurement/core/calc/ReportStream.h"

#include <algorithm>
#include <stdexcept>

namespace measurement {

std::optional<std::int32_t> ReportStream::rowCount() const {
    const ReportBlockLayout l = reportBlockLayout(kind_);
    // A stream shorter than one block has no RowCount to read, so nothing is returned.
    if (bytes_.size() < l.blockSize) return std::nullopt;
    return base::ConstByteView(bytes_).readI32(l.rowCountOffset);
}

std::string ReportStream::validate() const {
    const ReportBlockLayout l = reportBlockLayout(kind_);
    const std::optional<std::int32_t> n = rowCount();
    if (!n) return "Отчет не содержит заголовка";
    if (*n < 0 || *n > kMaxReportRows) return "Неверное число строк отчета: " + std::to_string(*n);
    // The 64-bit sum cannot overflow. With 3 rows, exactly blockSize + 3 × rowSize bytes are
    // expected.
    const std::uint64_t expected = static_cast<std::uint64_t>(l.blockSize) + static_cast<std::uint64_t>(*n) * l.rowSize;
    if (bytes_.size() != expected)
        return "Размер отчета " + std::to_string(bytes_.size()) + " байт не соответствует числу строк " +
               std::to_string(*n);
    return {};
}

void ReportStream::assign(const ReportStream& other) {
    if (other.kind_ != kind_) throw std::logic_error("report of another kind");
    bytes_ = other.bytes_;
}

bool ReportStream::assignBytes(std::vector<std::uint8_t> bytes, std::string* error) {
    // The check runs on a separate candidate, so a refusal keeps bytes_ as it was.
    ReportStream candidate(kind_);
    candidate.bytes_ = std::move(bytes);
    const std::string why = candidate.validate();
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    bytes_ = std::move(candidate.bytes_);
    return true;
}

std::size_t ReportStream::rowOffset(std::size_t i) const {
    const ReportBlockLayout l = reportBlockLayout(kind_);
    const std::uint64_t off = static_cast<std::uint64_t>(l.blockSize) + static_cast<std::uint64_t>(i) * l.rowSize;
    // Both the 20-row cap and the current size bound i, so only a row that already exists can be
    // rewritten.
    if (i >= static_cast<std::size_t>(kMaxReportRows) || off + l.rowSize > bytes_.size())
        throw std::out_of_range("report row outside the stream");
    return static_cast<std::size_t>(off);
}

void ReportStream::putAt(std::size_t off, const std::vector<std::uint8_t>& b) {
    // A write may extend the stream from within or from its end. For example, a block written to
    // an empty stream grows it from 0 to blockSize. Leaving a gap past the end is refused.
    if (off + b.size() > bytes_.size()) {
        if (off > bytes_.size()) throw std::out_of_range("report write past the stream's end");
        bytes_.resize(off + b.size());
    }
    std::copy(b.begin(), b.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(off));
}

}  // namespace measurement
