#pragma once
// The three result lists of the main window with their failure flags. A control run empties
// its page's list and zeroes its flags, then adds one line per report row: the row's fields
// joined by "; " and, per row, the flags of the values that fail the norms. The list windows
// draw a column in red italics where columnFailed says so.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "measurement/core/calc/ReportStream.h"
#include "measurement/core/common/ControlKinds.h"
#include "measurement/core/reports/ResultList.h"

namespace measurement {

// Rows that carry flags; a later row is listed without them.
inline constexpr std::size_t kResultFlagRows = 20;

// The line of a report row: " " + name, then the fields, each after "; ".
std::string calcResultLine(const INFORM_CALC_ROW& row);          // Conc; ExpandError; Divergence; NormDivergence
std::string gradResultLine(const INFORM_GRAD_ROW& row);          // Area1..3; RelSKO1..3; NormSKO
std::string accuracyResultLine(const INFORM_ACCURACY_ROW& row);  // Conc; Divergence; NormDivergence; ConcControl

class ResultLists {
public:
    using RowFlags = std::array<std::uint8_t, kResultFlagRows>;
    using RowFlags3 = std::array<std::array<std::uint8_t, 3>, kResultFlagRows>;

    ResultLists() = default;
    ResultLists(const ResultLists&) = delete;
    ResultLists& operator=(const ResultLists&) = delete;

    // The window hands over its own list boxes; nullptr goes back to the built-in model.
    void attachList(CalculationKind kind, ResultList* list);
    ResultList& list(CalculationKind kind);
    const ResultList& list(CalculationKind kind) const;
    ResultList& LMDListBox_Comp() { return list(ControlKind::Measurement); }
    ResultList& LMDListBox_Grad() { return list(ControlKind::Calibration); }
    ResultList& LMDListBox_Accuracy() { return list(ControlKind::Accuracy); }

    // 1 = the value of that row fails and is drawn in red italics.
    RowFlags CalcConcFlags{}, CalcDivFlags{};
    RowFlags3 GradAreaFlags{}, GradSkoFlags{};  // [row][k], k = 0..2 for mixture 1..3
    RowFlags AccConcFlags{}, AccDivFlags{};

    // The start of a run: the list emptied and its flags zeroed.
    void startList(CalculationKind kind);
    // Report row i of a run: its flags set (i below kResultFlagRows) and its line appended.
    void addCalcRow(std::size_t i, const INFORM_CALC_ROW& row);
    void addGradRow(std::size_t i, const INFORM_GRAD_ROW& row);
    void addAccuracyRow(std::size_t i, const INFORM_ACCURACY_ROW& row);

    // Columns of a list: 5, 8, 5.
    static std::size_t ColumnCount(CalculationKind kind);
    // Whether column `column` of row `row` is drawn in red italics: Comp 1 (concentration)
    // and 3 (divergence); Grad 1..3 (mean areas) and 4..6 (relative RMS); Accuracy 1
    // (concentration) and 2 (divergence).
    bool columnFailed(CalculationKind kind, std::size_t row, std::size_t column) const;

private:
    static std::size_t slot(CalculationKind kind) { return kind.index(); }

    std::array<ResultListModel, 3> models_;
    std::array<ResultList*, 3> lists_{};
};

}  // namespace measurement
