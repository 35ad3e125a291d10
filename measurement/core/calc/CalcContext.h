#pragma once
// The calculation context: what the loading of chromatograms leaves for the evaluation and
// the control runs. One context exists at a time, in the program context's slot; the loader
// fills it, the evaluation reads the records and writes the report into ReportRows.

#include "measurement/core/calc/ComponentTable.h"
#include "measurement/core/calc/ReportStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace measurement {

// A record holds at most this many entries (identified peaks).
inline constexpr std::int32_t kMaxEntries = 20;
inline constexpr std::size_t kCompNameMax = 50;  // characters kept of a method component name
inline constexpr std::size_t kSampleTextMax = 243;
inline constexpr std::size_t kOperatorNameMax = 60;
inline constexpr std::size_t kSynonymMax = 24;

// One chromatogram turned into entries, in the order of the first chromatogram's peaks.
struct CALC_COMP_RECORD {
    std::int32_t PeakCount = 0;  // entries used, 0..kMaxEntries
    std::int32_t MethanePeak = 0;
    std::int32_t MethanePeak2 = -1;  // -1 = methane on one channel only
    std::array<std::int32_t, kMaxEntries> TableIndex{};
    std::array<std::string, kMaxEntries> CompNames;  // UTF-8, at most kCompNameMax characters
    std::array<double, kMaxEntries> Conc{};
    std::array<double, kMaxEntries> Area{};
    std::array<double, kMaxEntries> PointValue{};  // stored calibration value; 0 = none
};

struct CALC_CONTEXT {
    CALC_CONTEXT();

    std::int32_t NumDigit = 0;
    std::int32_t CompCount = static_cast<std::int32_t>(kComponentCount);
    std::array<std::int32_t, kMaxEntries> TableIndex{};  // -1 until set
    std::string SampleText;
    std::string OperatorName;
    bool CalcMVI = false;
    bool GradMVI = false;
    const std::array<ComponentRef, kComponentCount>* CompTable = &ComponentTable;
    std::array<std::string, kComponentCount> Synonyms;
    std::array<double, kMaxEntries> MixConc1{}, MixConc2{}, MixConc3{}, ControlConc{};
    std::vector<CALC_COMP_RECORD> CompRecords;  // one per chromatogram, in load order
    ReportStream ReportRows;                    // kind set by the evaluation that fills it
};

// The one context of the program lives in a slot of the program context: CreateCalcContext
// makes a fresh one the slot's context (dropping any earlier one), FreeCalcContext frees it.
// Callers create, load, work and free.
CALC_CONTEXT& CreateCalcContext(std::unique_ptr<CALC_CONTEXT>& slot);
void FreeCalcContext(std::unique_ptr<CALC_CONTEXT>& slot);

// The loader's message for a chromatogram with more entries than a record holds.
std::string tooManyEntriesText(const std::string& fileName);

// Empty when the records can be evaluated safely: at least one record, every one with the
// same PeakCount in 0..kMaxEntries, and every table index used in 0..6. Otherwise the
// reason, so that a damaged context is refused instead of read past its arrays.
std::string checkCompRecords(const CALC_CONTEXT& context);

}  // namespace measurement
