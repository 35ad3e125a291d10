#pragma once
// The report records of the three controls: one block per report, then one row per
// component. The same bytes go to the result lists, the RTF block of a chromatogram and the
// printing program, so the layouts are fixed to the byte: packed, little-endian, texts in
// Windows-1251 and NUL-terminated inside their fields (at most width - 1 characters).
//
// In the program a record is a plain struct with UTF-8 texts; write*/read* move it to and
// from its bytes at the offsets below. Every byte a writer does not set is 0.

#include "base/ByteRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

inline constexpr std::size_t kPathWidth = 260;
inline constexpr std::size_t kValueWidth = 15;  // formatted numbers of the rows
inline constexpr std::size_t kRowNameWidth = 25;

// ---- measurement control --------------------------------------------------------------
namespace report_calc {
inline constexpr std::size_t kSize = 2037;
inline constexpr std::size_t VersionProgram = 0, VersionWidth = 20;
inline constexpr std::size_t ChromCount = 20;
inline constexpr std::size_t ChromFileNames = 21;  // char[3][260]
inline constexpr std::size_t ChromDates = 801;     // double[3]
inline constexpr std::size_t Comment = 825, CommentWidth = 501;
inline constexpr std::size_t RowCount = 1326;
inline constexpr std::size_t ResultText = 1330, ResultTextWidth = 100;
inline constexpr std::size_t ResultDetails = 1430, ResultDetailsWidth = 300;
inline constexpr std::size_t ResultFailed = 1730;
inline constexpr std::size_t Operator = 1731, OperatorWidth = 61;
inline constexpr std::size_t SampleLine = 1792, SampleLineWidth = 244;
inline constexpr std::size_t PrintSourceData = 2036;
}  // namespace report_calc

namespace calc_row {
inline constexpr std::size_t kSize = 132;
inline constexpr std::size_t CompName = 0;
inline constexpr std::size_t ConcBegin = 25;  // three fields of 15: 25, 40, 55
inline constexpr std::size_t Conc = 70;
inline constexpr std::size_t ExpandError = 85;
inline constexpr std::size_t Divergence = 100;
inline constexpr std::size_t NormDivergence = 115;
inline constexpr std::size_t ConcOutOfRange = 130;
inline constexpr std::size_t DivergenceOverNorm = 131;
}  // namespace calc_row

struct INFORM_REPORT_CALC {
    std::string VersionProgram;
    std::uint8_t ChromCount = 0;
    std::array<std::string, 3> ChromFileNames;
    std::array<double, 3> ChromDates{};
    std::string Comment;
    std::int32_t RowCount = 0;
    std::string ResultText;
    std::string ResultDetails;
    bool ResultFailed = false;
    std::string Operator;
    std::string SampleLine;
    bool PrintSourceData = false;
};

struct INFORM_CALC_ROW {
    std::string CompName;
    std::array<std::string, 3> ConcBegin;  // ConcBegin1..ConcBegin3
    std::string Conc;
    std::string ExpandError;
    std::string Divergence;
    std::string NormDivergence;
    bool ConcOutOfRange = false;
    bool DivergenceOverNorm = false;
};

// ---- calibration control --------------------------------------------------------------
namespace report_grad {
inline constexpr std::size_t kSize = 3903;
inline constexpr std::size_t VersionProgram = 0, VersionWidth = 20;
inline constexpr std::size_t MixGroup = 20, MixGroupSize = 1072;  // per mixture: 4 names, then 4 dates
inline constexpr std::size_t MixDatesInGroup = 4 * kPathWidth;    // 1040
inline constexpr std::size_t Comment = 3236, CommentWidth = 501;
inline constexpr std::size_t RowCount = 3737;
inline constexpr std::size_t ResultText = 3741, ResultTextWidth = 100;
inline constexpr std::size_t ResultFailed = 3841;
inline constexpr std::size_t Operator = 3842, OperatorWidth = 61;
}  // namespace report_grad

namespace grad_row {
inline constexpr std::size_t kSize = 136;
inline constexpr std::size_t CompName = 0;
inline constexpr std::size_t Area = 25;      // Area1..Area3: 25, 40, 55
inline constexpr std::size_t AreaFlag = 70;  // AreaFlag1..3: 70, 71, 72
inline constexpr std::size_t RelSKO = 73;    // RelSKO1..3: 73, 88, 103
inline constexpr std::size_t SKOFlag = 118;  // SKOFlag1..3: 118, 119, 120
inline constexpr std::size_t NormSKO = 121;
}  // namespace grad_row

struct INFORM_REPORT_GRAD {
    std::string VersionProgram;
    // Index 0..2 = calibration mixture 1..3 (Mix1FileNames, Mix2FileNames, Mix3FileNames).
    std::array<std::array<std::string, 4>, 3> MixFileNames;
    std::array<std::array<double, 4>, 3> MixDates{};
    std::string Comment;
    std::int32_t RowCount = 0;
    std::string ResultText;
    bool ResultFailed = false;
    std::string Operator;
};

struct INFORM_GRAD_ROW {
    std::string CompName;
    std::array<std::string, 3> Area;    // Area1..Area3
    std::array<bool, 3> AreaFlag{};     // AreaFlag1..AreaFlag3
    std::array<std::string, 3> RelSKO;  // RelSKO1..RelSKO3
    std::array<bool, 3> SKOFlag{};      // SKOFlag1..SKOFlag3
    std::string NormSKO;
};

// ---- accuracy control -----------------------------------------------------------------
namespace report_accuracy {
inline constexpr std::size_t kSize = 2336;
inline constexpr std::size_t VersionProgram = 0, VersionWidth = 20;
inline constexpr std::size_t ChromFileNames = 20;  // char[3][260]
inline constexpr std::size_t ChromDates = 800;     // double[3]
inline constexpr std::size_t Comment = 824, CommentWidth = 501;
inline constexpr std::size_t RowCount = 1325;
inline constexpr std::size_t ResultText = 1329, ResultTextWidth = 100;
inline constexpr std::size_t ResultDetails = 1429, ResultDetailsWidth = 300;
inline constexpr std::size_t ControlDetails = 1729, ControlDetailsWidth = 300;
inline constexpr std::size_t ResultFailed = 2029;
inline constexpr std::size_t Operator = 2030, OperatorWidth = 61;
inline constexpr std::size_t SampleLine = 2091, SampleLineWidth = 244;
inline constexpr std::size_t PrintSourceData = 2335;
}  // namespace report_accuracy

namespace accuracy_row {
inline constexpr std::size_t kSize = 132;
inline constexpr std::size_t CompName = 0;
inline constexpr std::size_t ConcBegin = 25;  // 25, 40, 55
inline constexpr std::size_t Conc = 70;
inline constexpr std::size_t Divergence = 85;
inline constexpr std::size_t NormDivergence = 100;
inline constexpr std::size_t DivergenceOverNorm = 115;  // the flags stand the other way round than in the calc row
inline constexpr std::size_t ConcOutOfRange = 116;
inline constexpr std::size_t ConcControl = 117;
}  // namespace accuracy_row

struct INFORM_REPORT_ACCURACY {
    std::string VersionProgram;
    std::array<std::string, 3> ChromFileNames;
    std::array<double, 3> ChromDates{};
    std::string Comment;
    std::int32_t RowCount = 0;
    std::string ResultText;
    std::string ResultDetails;
    std::string ControlDetails;
    bool ResultFailed = false;
    std::string Operator;
    std::string SampleLine;
    bool PrintSourceData = false;
};

struct INFORM_ACCURACY_ROW {
    std::string CompName;
    std::array<std::string, 3> ConcBegin;
    std::string Conc;
    std::string Divergence;
    std::string NormDivergence;
    bool DivergenceOverNorm = false;
    bool ConcOutOfRange = false;
    std::string ConcControl;
};

// Writers zero-fill the whole record first; the view must be exactly the record's size.
void writeRecord(base::ByteView out, const INFORM_REPORT_CALC& r);
void writeRecord(base::ByteView out, const INFORM_CALC_ROW& r);
void writeRecord(base::ByteView out, const INFORM_REPORT_GRAD& r);
void writeRecord(base::ByteView out, const INFORM_GRAD_ROW& r);
void writeRecord(base::ByteView out, const INFORM_REPORT_ACCURACY& r);
void writeRecord(base::ByteView out, const INFORM_ACCURACY_ROW& r);

void readRecord(base::ConstByteView in, INFORM_REPORT_CALC& r);
void readRecord(base::ConstByteView in, INFORM_CALC_ROW& r);
void readRecord(base::ConstByteView in, INFORM_REPORT_GRAD& r);
void readRecord(base::ConstByteView in, INFORM_GRAD_ROW& r);
void readRecord(base::ConstByteView in, INFORM_REPORT_ACCURACY& r);
void readRecord(base::ConstByteView in, INFORM_ACCURACY_ROW& r);

// Size of each record, for code that is generic over the report kind.
template <typename R>
inline constexpr std::size_t kRecordSize = 0;
template <>
inline constexpr std::size_t kRecordSize<INFORM_REPORT_CALC> = report_calc::kSize;
template <>
inline constexpr std::size_t kRecordSize<INFORM_CALC_ROW> = calc_row::kSize;
template <>
inline constexpr std::size_t kRecordSize<INFORM_REPORT_GRAD> = report_grad::kSize;
template <>
inline constexpr std::size_t kRecordSize<INFORM_GRAD_ROW> = grad_row::kSize;
template <>
inline constexpr std::size_t kRecordSize<INFORM_REPORT_ACCURACY> = report_accuracy::kSize;
template <>
inline constexpr std::size_t kRecordSize<INFORM_ACCURACY_ROW> = accuracy_row::kSize;

// The record's bytes, in a buffer of its own size.
template <typename R>
std::vector<std::uint8_t> recordBytes(const R& r) {
    std::vector<std::uint8_t> out(kRecordSize<R>);
    writeRecord(base::ByteView(out), r);
    return out;
}

}  // namespace exchange
