/*
 * Builds the text lines of the three result lists and keeps their failure flags. Each list is
 * either the ResultList a window attached or the built-in model of its slot. A run calls startList
 * first, then one add*Row per report row. That call records the row's flags when its index is
 * below kResultFlagRows and appends the joined line. columnFailed reads those flags back for
 * drawing.
 */
#include "measurement/core/reports/ResultLists.h"

#include <initializer_list>

namespace measurement {

namespace {

// Example: name "CO" with fields "1.2" and "0.1" gives " CO; 1.2; 0.1". With no fields the line is
// just the name after a space.
std::string joinFields(const std::string& name, std::initializer_list<const std::string*> fields) {
    std::string line = " " + name;
    for (const std::string* f : fields)
        line += "; " + *f;
    return line;
}

std::uint8_t flag(bool v) { return v ? 1 : 0; }

}  // namespace

std::string calcResultLine(const INFORM_CALC_ROW& row) {
    return joinFields(row.CompName, {&row.Conc, &row.ExpandError, &row.Divergence, &row.NormDivergence});
}

std::string gradResultLine(const INFORM_GRAD_ROW& row) {
    return joinFields(row.CompName, {&row.Area[0], &row.Area[1], &row.Area[2], &row.RelSKO[0], &row.RelSKO[1],
                                     &row.RelSKO[2], &row.NormSKO});
}

std::string accuracyResultLine(const INFORM_ACCURACY_ROW& row) {
    return joinFields(row.CompName, {&row.Conc, &row.Divergence, &row.NormDivergence, &row.ConcControl});
}

// Storing nullptr makes list() fall back to the slot's model again.
void ResultLists::attachList(CalculationKind kind, ResultList* list) { lists_[slot(kind)] = list; }

ResultList& ResultLists::list(CalculationKind kind) {
    ResultList* attached = lists_[slot(kind)];
    return attached ? *attached : models_[slot(kind)];
}

const ResultList& ResultLists::list(CalculationKind kind) const {
    const ResultList* attached = lists_[slot(kind)];
    return attached ? *attached : models_[slot(kind)];
}

void ResultLists::startList(CalculationKind kind) {
    list(kind).clear();
    // Any kind other than measurement and calibration has its flags cleared as accuracy.
    if (kind == ControlKind::Measurement) {
        CalcConcFlags.fill(0);
        CalcDivFlags.fill(0);
    } else if (kind == ControlKind::Calibration) {
        GradAreaFlags = {};
        GradSkoFlags = {};
    } else {
        AccConcFlags.fill(0);
        AccDivFlags.fill(0);
    }
}

void ResultLists::addCalcRow(std::size_t i, const INFORM_CALC_ROW& row) {
    // Rows from kResultFlagRows on still get their line but no flags, and columnFailed reports
    // them as never failed.
    if (i < kResultFlagRows) {
        CalcConcFlags[i] = flag(row.ConcOutOfRange);
        CalcDivFlags[i] = flag(row.DivergenceOverNorm);
    }
    list(ControlKind::Measurement).append(calcResultLine(row));
}

void ResultLists::addGradRow(std::size_t i, const INFORM_GRAD_ROW& row) {
    if (i < kResultFlagRows) {
        for (std::size_t k = 0; k < 3; ++k) {
            GradAreaFlags[i][k] = flag(row.AreaFlag[k]);
            GradSkoFlags[i][k] = flag(row.SKOFlag[k]);
        }
    }
    list(ControlKind::Calibration).append(gradResultLine(row));
}

void ResultLists::addAccuracyRow(std::size_t i, const INFORM_ACCURACY_ROW& row) {
    if (i < kResultFlagRows) {
        AccConcFlags[i] = flag(row.ConcOutOfRange);
        AccDivFlags[i] = flag(row.DivergenceOverNorm);
    }
    list(ControlKind::Accuracy).append(accuracyResultLine(row));
}

// Calibration lines hold the name, three areas, three relative RMS values and the norm, which
// makes 8. The other two hold the name and four fields, which makes 5.
std::size_t ResultLists::ColumnCount(CalculationKind kind) { return kind == ControlKind::Calibration ? 8 : 5; }

bool ResultLists::columnFailed(CalculationKind kind, std::size_t row, std::size_t column) const {
    if (row >= kResultFlagRows) return false;
    if (kind == ControlKind::Measurement)
        return (column == 1 && CalcConcFlags[row]) || (column == 3 && CalcDivFlags[row]);
    if (kind == ControlKind::Accuracy) return (column == 1 && AccConcFlags[row]) || (column == 2 && AccDivFlags[row]);
    // Reached for calibration and any other kind. Column 2 reads GradAreaFlags[row][1] and column
    // 5 reads GradSkoFlags[row][1]; columns 0 and 7 are never failed.
    if (column >= 1 && column <= 3) return GradAreaFlags[row][column - 1] != 0;
    if (column >= 4 && column <= 6) return GradSkoFlags[row][column - 4] != 0;
    return false;
}

}  // namespace measurement
