/*
 * Packs the three result reports (report_calc, report_grad, report_accuracy) and their table rows
 * into the fixed blocks the protocol mapping carries, and unpacks them again. The static_asserts
 * check at compile time that each layout's offsets run on without gaps or overlaps, so a field
 * widened in the header fails the build. Every writer starts from prepared, which demands a view
 * of exactly the record's size and zeroes it. Every reader starts from checkSize, which demands
 * the same size. The small templates repeat one field kind across an array: fixed-width texts,
 * 8-byte doubles or 1-byte flags.
 */
#include "exchange/ReportRecords.h"

#include <stdexcept>

namespace exchange {
namespace {

// Each field ends where the next begins, and the last ends at the record's size.
namespace rc = report_calc;
static_assert(rc::ChromCount == rc::VersionProgram + rc::VersionWidth);
static_assert(rc::ChromFileNames == rc::ChromCount + 1);
// The three ChromFileNames entries take kPathWidth bytes each, then three 8-byte dates follow.
static_assert(rc::ChromDates == rc::ChromFileNames + 3 * kPathWidth);
static_assert(rc::Comment == rc::ChromDates + 3 * 8);
static_assert(rc::RowCount == rc::Comment + rc::CommentWidth);
// RowCount is a 4-byte int32, as writeI32 stores it.
static_assert(rc::ResultText == rc::RowCount + 4);
static_assert(rc::ResultDetails == rc::ResultText + rc::ResultTextWidth);
static_assert(rc::ResultFailed == rc::ResultDetails + rc::ResultDetailsWidth);
static_assert(rc::Operator == rc::ResultFailed + 1);
static_assert(rc::SampleLine == rc::Operator + rc::OperatorWidth);
static_assert(rc::PrintSourceData == rc::SampleLine + rc::SampleLineWidth);
// PrintSourceData is a single flag byte and closes the record.
static_assert(rc::kSize == rc::PrintSourceData + 1);

// A row begins with its name, then three ConcBegin texts of kValueWidth each.
static_assert(calc_row::ConcBegin == calc_row::CompName + kRowNameWidth);
static_assert(calc_row::Conc == calc_row::ConcBegin + 3 * kValueWidth);
static_assert(calc_row::ExpandError == calc_row::Conc + kValueWidth);
static_assert(calc_row::Divergence == calc_row::ExpandError + kValueWidth);
static_assert(calc_row::NormDivergence == calc_row::Divergence + kValueWidth);
// The flags follow the value texts, one byte each, and the row ends with DivergenceOverNorm.
static_assert(calc_row::ConcOutOfRange == calc_row::NormDivergence + kValueWidth);
static_assert(calc_row::kSize == calc_row::DivergenceOverNorm + 1);

namespace rg = report_grad;
// MixGroup starts right after the version text; it is the first of three equal groups, each ending
// with four 8-byte dates.
static_assert(rg::MixGroup == rg::VersionProgram + rg::VersionWidth);
static_assert(rg::MixGroupSize == rg::MixDatesInGroup + 4 * 8);
// Three groups, matching the m < 3 loops in the grad reader and writer.
static_assert(rg::Comment == rg::MixGroup + 3 * rg::MixGroupSize);
static_assert(rg::RowCount == rg::Comment + rg::CommentWidth);
static_assert(rg::ResultText == rg::RowCount + 4);
// The grad report has no details text: ResultFailed directly follows ResultText.
static_assert(rg::ResultFailed == rg::ResultText + rg::ResultTextWidth);
static_assert(rg::Operator == rg::ResultFailed + 1);
static_assert(rg::kSize == rg::Operator + rg::OperatorWidth);

static_assert(grad_row::Area == grad_row::CompName + kRowNameWidth);
// Three area texts, then three 1-byte area flags, then three RelSKO texts and their three flags.
static_assert(grad_row::AreaFlag == grad_row::Area + 3 * kValueWidth);
static_assert(grad_row::RelSKO == grad_row::AreaFlag + 3);
static_assert(grad_row::SKOFlag == grad_row::RelSKO + 3 * kValueWidth);
static_assert(grad_row::NormSKO == grad_row::SKOFlag + 3);
static_assert(grad_row::kSize == grad_row::NormSKO + kValueWidth);

namespace ra = report_accuracy;
// Laid out like report_calc without the ChromCount byte, and with ControlDetails after
// ResultDetails.
static_assert(ra::ChromFileNames == ra::VersionProgram + ra::VersionWidth);
static_assert(ra::ChromDates == ra::ChromFileNames + 3 * kPathWidth);
static_assert(ra::Comment == ra::ChromDates + 3 * 8);
static_assert(ra::RowCount == ra::Comment + ra::CommentWidth);
static_assert(ra::ResultText == ra::RowCount + 4);
static_assert(ra::ResultDetails == ra::ResultText + ra::ResultTextWidth);
static_assert(ra::ControlDetails == ra::ResultDetails + ra::ResultDetailsWidth);
static_assert(ra::ResultFailed == ra::ControlDetails + ra::ControlDetailsWidth);
static_assert(ra::Operator == ra::ResultFailed + 1);
static_assert(ra::SampleLine == ra::Operator + ra::OperatorWidth);
static_assert(ra::PrintSourceData == ra::SampleLine + ra::SampleLineWidth);
static_assert(ra::kSize == ra::PrintSourceData + 1);

static_assert(accuracy_row::ConcBegin == accuracy_row::CompName + kRowNameWidth);
static_assert(accuracy_row::Conc == accuracy_row::ConcBegin + 3 * kValueWidth);
static_assert(accuracy_row::Divergence == accuracy_row::Conc + kValueWidth);
static_assert(accuracy_row::NormDivergence == accuracy_row::Divergence + kValueWidth);
// Of the two flags DivergenceOverNorm comes first here, and a ConcControl value text ends the row.
static_assert(accuracy_row::DivergenceOverNorm == accuracy_row::NormDivergence + kValueWidth);
static_assert(accuracy_row::ConcOutOfRange == accuracy_row::DivergenceOverNorm + 1);
static_assert(accuracy_row::ConcControl == accuracy_row::ConcOutOfRange + 1);
static_assert(accuracy_row::kSize == accuracy_row::ConcControl + kValueWidth);

// A view of exactly the record's size, zero-filled: the record is built from nothing.
base::ByteView prepared(base::ByteView out, std::size_t size) {
    // Any other size throws, so a caller must first cut the mapping down to the one block or row,
    // for example with reportBlockLayout's blockSize or rowSize.
    if (out.size() != size) throw std::length_error("report record written into a buffer of another size");
    // Zeroing first leaves zeros after a short text and lets the fields be written in any order,
    // since the asserts keep them from overlapping.
    out.fill(0, size);
    return out;
}

void checkSize(base::ConstByteView in, std::size_t size) {
    // Reads are as strict: unlike the print-job records, a longer view is refused too.
    if (in.size() != size) throw std::length_error("report record read from a buffer of another size");
}

template <std::size_t N>
void writeTexts(base::ByteView v, std::size_t off, std::size_t width, const std::array<std::string, N>& texts) {
    // Element i goes at off + i * width, so three names fill three consecutive slots of that
    // width.
    for (std::size_t i = 0; i < N; ++i)
        v.writeText(off + i * width, width, texts[i]);
}

template <std::size_t N>
void readTexts(base::ConstByteView v, std::size_t off, std::size_t width, std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = v.readText(off + i * width, width);
}

template <std::size_t N>
void writeDates(base::ByteView v, std::size_t off, const std::array<double, N>& dates) {
    // Each date is one 8-byte double, element i at off + 8i.
    for (std::size_t i = 0; i < N; ++i)
        v.writeF64(off + i * 8, dates[i]);
}

template <std::size_t N>
void readDates(base::ConstByteView v, std::size_t off, std::array<double, N>& dates) {
    for (std::size_t i = 0; i < N; ++i)
        dates[i] = v.readF64(off + i * 8);
}

template <std::size_t N>
void writeFlags(base::ByteView v, std::size_t off, const std::array<bool, N>& flags) {
    // Flags are packed one byte each, element i at off + i.
    for (std::size_t i = 0; i < N; ++i)
        v.writeFlag(off + i, flags[i]);
}

template <std::size_t N>
void readFlags(base::ConstByteView v, std::size_t off, std::array<bool, N>& flags) {
    for (std::size_t i = 0; i < N; ++i)
        flags[i] = v.readFlag(off + i);
}

}  // namespace

// One overload per record type: the struct passed picks the layout and size, so the same call name
// serves reports and rows.
void writeRecord(base::ByteView out, const INFORM_REPORT_CALC& r) {
    const base::ByteView v = prepared(out, rc::kSize);
    v.writeText(rc::VersionProgram, rc::VersionWidth, r.VersionProgram);
    v.writeU8(rc::ChromCount, r.ChromCount);
    writeTexts(v, rc::ChromFileNames, kPathWidth, r.ChromFileNames);
    writeDates(v, rc::ChromDates, r.ChromDates);
    v.writeText(rc::Comment, rc::CommentWidth, r.Comment);
    // RowCount is stored as given; nothing here holds it to kMaxReportRows or to the rows that
    // follow.
    v.writeI32(rc::RowCount, r.RowCount);
    v.writeText(rc::ResultText, rc::ResultTextWidth, r.ResultText);
    v.writeText(rc::ResultDetails, rc::ResultDetailsWidth, r.ResultDetails);
    v.writeFlag(rc::ResultFailed, r.ResultFailed);
    v.writeText(rc::Operator, rc::OperatorWidth, r.Operator);
    v.writeText(rc::SampleLine, rc::SampleLineWidth, r.SampleLine);
    v.writeFlag(rc::PrintSourceData, r.PrintSourceData);
}

void readRecord(base::ConstByteView v, INFORM_REPORT_CALC& r) {
    // A view of the wrong size throws std::length_error before any field of r changes.
    checkSize(v, rc::kSize);
    r.VersionProgram = v.readText(rc::VersionProgram, rc::VersionWidth);
    r.ChromCount = v.readU8(rc::ChromCount);
    readTexts(v, rc::ChromFileNames, kPathWidth, r.ChromFileNames);
    readDates(v, rc::ChromDates, r.ChromDates);
    r.Comment = v.readText(rc::Comment, rc::CommentWidth);
    // Taken as stored, whatever the other program wrote; no range check is made here.
    r.RowCount = v.readI32(rc::RowCount);
    r.ResultText = v.readText(rc::ResultText, rc::ResultTextWidth);
    r.ResultDetails = v.readText(rc::ResultDetails, rc::ResultDetailsWidth);
    r.ResultFailed = v.readFlag(rc::ResultFailed);
    r.Operator = v.readText(rc::Operator, rc::OperatorWidth);
    r.SampleLine = v.readText(rc::SampleLine, rc::SampleLineWidth);
    r.PrintSourceData = v.readFlag(rc::PrintSourceData);
}

void writeRecord(base::ByteView out, const INFORM_CALC_ROW& r) {
    namespace f = calc_row;
    // Rows go through the same exact-size check, so each row slice must be exactly kSize bytes.
    const base::ByteView v = prepared(out, f::kSize);
    v.writeText(f::CompName, kRowNameWidth, r.CompName);
    writeTexts(v, f::ConcBegin, kValueWidth, r.ConcBegin);
    v.writeText(f::Conc, kValueWidth, r.Conc);
    v.writeText(f::ExpandError, kValueWidth, r.ExpandError);
    v.writeText(f::Divergence, kValueWidth, r.Divergence);
    v.writeText(f::NormDivergence, kValueWidth, r.NormDivergence);
    v.writeFlag(f::ConcOutOfRange, r.ConcOutOfRange);
    v.writeFlag(f::DivergenceOverNorm, r.DivergenceOverNorm);
}

void readRecord(base::ConstByteView v, INFORM_CALC_ROW& r) {
    namespace f = calc_row;
    checkSize(v, f::kSize);
    r.CompName = v.readText(f::CompName, kRowNameWidth);
    // Three ConcBegin texts, read back in the order writeRecord stored them.
    readTexts(v, f::ConcBegin, kValueWidth, r.ConcBegin);
    r.Conc = v.readText(f::Conc, kValueWidth);
    r.ExpandError = v.readText(f::ExpandError, kValueWidth);
    r.Divergence = v.readText(f::Divergence, kValueWidth);
    r.NormDivergence = v.readText(f::NormDivergence, kValueWidth);
    r.ConcOutOfRange = v.readFlag(f::ConcOutOfRange);
    r.DivergenceOverNorm = v.readFlag(f::DivergenceOverNorm);
}

void writeRecord(base::ByteView out, const INFORM_REPORT_GRAD& r) {
    const base::ByteView v = prepared(out, rg::kSize);
    v.writeText(rg::VersionProgram, rg::VersionWidth, r.VersionProgram);
    // With m = 2 the third group starts at MixGroup + 2 * MixGroupSize, and its dates start
    // MixDatesInGroup bytes into it.
    for (std::size_t m = 0; m < 3; ++m) {
        const std::size_t group = rg::MixGroup + m * rg::MixGroupSize;
        writeTexts(v, group, kPathWidth, r.MixFileNames[m]);
        writeDates(v, group + rg::MixDatesInGroup, r.MixDates[m]);
    }
    v.writeText(rg::Comment, rg::CommentWidth, r.Comment);
    v.writeI32(rg::RowCount, r.RowCount);
    v.writeText(rg::ResultText, rg::ResultTextWidth, r.ResultText);
    v.writeFlag(rg::ResultFailed, r.ResultFailed);
    v.writeText(rg::Operator, rg::OperatorWidth, r.Operator);
}

void readRecord(base::ConstByteView v, INFORM_REPORT_GRAD& r) {
    checkSize(v, rg::kSize);
    r.VersionProgram = v.readText(rg::VersionProgram, rg::VersionWidth);
    // Same group arithmetic as the writer, so each MixFileNames[m] and MixDates[m] comes back from
    // its own group.
    for (std::size_t m = 0; m < 3; ++m) {
        const std::size_t group = rg::MixGroup + m * rg::MixGroupSize;
        readTexts(v, group, kPathWidth, r.MixFileNames[m]);
        readDates(v, group + rg::MixDatesInGroup, r.MixDates[m]);
    }
    r.Comment = v.readText(rg::Comment, rg::CommentWidth);
    r.RowCount = v.readI32(rg::RowCount);
    r.ResultText = v.readText(rg::ResultText, rg::ResultTextWidth);
    r.ResultFailed = v.readFlag(rg::ResultFailed);
    r.Operator = v.readText(rg::Operator, rg::OperatorWidth);
}

void writeRecord(base::ByteView out, const INFORM_GRAD_ROW& r) {
    namespace f = grad_row;
    const base::ByteView v = prepared(out, f::kSize);
    v.writeText(f::CompName, kRowNameWidth, r.CompName);
    // Area and AreaFlag are parallel arrays: flag i is the byte at AreaFlag + i, after all three
    // area texts; RelSKO and SKOFlag pair the same way.
    writeTexts(v, f::Area, kValueWidth, r.Area);
    writeFlags(v, f::AreaFlag, r.AreaFlag);
    writeTexts(v, f::RelSKO, kValueWidth, r.RelSKO);
    writeFlags(v, f::SKOFlag, r.SKOFlag);
    v.writeText(f::NormSKO, kValueWidth, r.NormSKO);
}

void readRecord(base::ConstByteView v, INFORM_GRAD_ROW& r) {
    namespace f = grad_row;
    checkSize(v, f::kSize);
    r.CompName = v.readText(f::CompName, kRowNameWidth);
    // Read in the same interleaved order as written: values, flags, values, flags, then NormSKO.
    readTexts(v, f::Area, kValueWidth, r.Area);
    readFlags(v, f::AreaFlag, r.AreaFlag);
    readTexts(v, f::RelSKO, kValueWidth, r.RelSKO);
    readFlags(v, f::SKOFlag, r.SKOFlag);
    r.NormSKO = v.readText(f::NormSKO, kValueWidth);
}

void writeRecord(base::ByteView out, const INFORM_REPORT_ACCURACY& r) {
    const base::ByteView v = prepared(out, ra::kSize);
    v.writeText(ra::VersionProgram, ra::VersionWidth, r.VersionProgram);
    // No ChromCount here, unlike the calc report: the file names follow the version text directly.
    writeTexts(v, ra::ChromFileNames, kPathWidth, r.ChromFileNames);
    writeDates(v, ra::ChromDates, r.ChromDates);
    v.writeText(ra::Comment, ra::CommentWidth, r.Comment);
    v.writeI32(ra::RowCount, r.RowCount);
    v.writeText(ra::ResultText, ra::ResultTextWidth, r.ResultText);
    v.writeText(ra::ResultDetails, ra::ResultDetailsWidth, r.ResultDetails);
    // ControlDetails sits between ResultDetails and the ResultFailed flag.
    v.writeText(ra::ControlDetails, ra::ControlDetailsWidth, r.ControlDetails);
    v.writeFlag(ra::ResultFailed, r.ResultFailed);
    v.writeText(ra::Operator, ra::OperatorWidth, r.Operator);
    v.writeText(ra::SampleLine, ra::SampleLineWidth, r.SampleLine);
    v.writeFlag(ra::PrintSourceData, r.PrintSourceData);
}

void readRecord(base::ConstByteView v, INFORM_REPORT_ACCURACY& r) {
    // Same exact-size rule as the other readers; r is left as it was when it throws.
    checkSize(v, ra::kSize);
    r.VersionProgram = v.readText(ra::VersionProgram, ra::VersionWidth);
    readTexts(v, ra::ChromFileNames, kPathWidth, r.ChromFileNames);
    readDates(v, ra::ChromDates, r.ChromDates);
    r.Comment = v.readText(ra::Comment, ra::CommentWidth);
    r.RowCount = v.readI32(ra::RowCount);
    r.ResultText = v.readText(ra::ResultText, ra::ResultTextWidth);
    r.ResultDetails = v.readText(ra::ResultDetails, ra::ResultDetailsWidth);
    r.ControlDetails = v.readText(ra::ControlDetails, ra::ControlDetailsWidth);
    r.ResultFailed = v.readFlag(ra::ResultFailed);
    r.Operator = v.readText(ra::Operator, ra::OperatorWidth);
    r.SampleLine = v.readText(ra::SampleLine, ra::SampleLineWidth);
    r.PrintSourceData = v.readFlag(ra::PrintSourceData);
}

void writeRecord(base::ByteView out, const INFORM_ACCURACY_ROW& r) {
    namespace f = accuracy_row;
    const base::ByteView v = prepared(out, f::kSize);
    v.writeText(f::CompName, kRowNameWidth, r.CompName);
    writeTexts(v, f::ConcBegin, kValueWidth, r.ConcBegin);
    v.writeText(f::Conc, kValueWidth, r.Conc);
    v.writeText(f::Divergence, kValueWidth, r.Divergence);
    v.writeText(f::NormDivergence, kValueWidth, r.NormDivergence);
    // The flag order follows the accuracy_row offsets, DivergenceOverNorm first.
    v.writeFlag(f::DivergenceOverNorm, r.DivergenceOverNorm);
    v.writeFlag(f::ConcOutOfRange, r.ConcOutOfRange);
    // ConcControl is the row's last field and ends at kSize.
    v.writeText(f::ConcControl, kValueWidth, r.ConcControl);
}

void readRecord(base::ConstByteView v, INFORM_ACCURACY_ROW& r) {
    namespace f = accuracy_row;
    checkSize(v, f::kSize);
    r.CompName = v.readText(f::CompName, kRowNameWidth);
    readTexts(v, f::ConcBegin, kValueWidth, r.ConcBegin);
    r.Conc = v.readText(f::Conc, kValueWidth);
    r.Divergence = v.readText(f::Divergence, kValueWidth);
    r.NormDivergence = v.readText(f::NormDivergence, kValueWidth);
    r.DivergenceOverNorm = v.readFlag(f::DivergenceOverNorm);
    r.ConcOutOfRange = v.readFlag(f::ConcOutOfRange);
    r.ConcControl = v.readText(f::ConcControl, kValueWidth);
}

}  // namespace exchange
