#pragma once
// Judging a calculation against the procedure's norms. The evaluate* functions are pure:
// plain numbers in, finished report records out (texts, failed-value flags, sentences).
// Evaluate* take the calculation context, feed the records to them and leave the report in
// the context's ReportRows.

#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/ReportStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace measurement {

struct EvaluationEntry {
    std::string name;             // as the chromatograms' method spells it
    std::int32_t tableIndex = 0;  // row of ComponentTable, 0..6
    std::vector<double> values;   // per chromatogram: concentration (measurement, accuracy)
                                  // or peak area (calibration: 4 of mixture 1, 2, 3 in turn)
    double pointValue = 0;        // calibration: stored calibration value, 0 = none
    double controlConc = 0;       // accuracy: concentration in the control mixture
};

struct EvaluationInput {
    std::int32_t digits = 4;  // NumDigit of the run
    bool calcMVI = false;
    bool gradMVI = false;
    std::vector<EvaluationEntry> entries;
};

template <typename Block, typename Row>
struct EvaluatedReport {
    Block block;  // only the evaluation's fields and RowCount are set
    std::vector<Row> rows;
};
using MeasurementReport = EvaluatedReport<INFORM_REPORT_CALC, INFORM_CALC_ROW>;
using CalibrationReport = EvaluatedReport<INFORM_REPORT_GRAD, INFORM_GRAD_ROW>;
using AccuracyReport = EvaluatedReport<INFORM_REPORT_ACCURACY, INFORM_ACCURACY_ROW>;

inline constexpr std::size_t kMixtureChroms = 4;
inline constexpr std::size_t kCalibrationChroms = 3 * kMixtureChroms;

// Measurement control: 1 to 3 values per entry; ranges and divergence only with 3.
MeasurementReport evaluateMeasurement(const EvaluationInput& in);
// Calibration control: exactly kCalibrationChroms areas per entry (std::invalid_argument otherwise).
CalibrationReport evaluateCalibration(const EvaluationInput& in);
// Accuracy control: 3 values per entry (at least 1; std::invalid_argument with none).
AccuracyReport evaluateAccuracy(const EvaluationInput& in);

// On the context. False, with the reason in *error and ReportRows emptied, when the records
// cannot be evaluated (see checkCompRecords, or a chromatogram count the control does not take).
bool EvaluateMeasurement(CALC_CONTEXT& context, std::string* error = nullptr);
bool EvaluateCalibration(CALC_CONTEXT& context, std::string* error = nullptr);
bool EvaluateAccuracy(CALC_CONTEXT& context, std::string* error = nullptr);

namespace evaluation_texts {
inline constexpr std::string_view kOutOfRangeLead = "Не соответствуют диапазону обьемной доли компоненты: ";
inline constexpr std::string_view kNoControlLead = "В контрольной смеси не задана концентрация компонентов: ";
inline constexpr std::string_view kMeasurementGood = "Результат измерения удовлетворяет требованиям нормативов";
inline constexpr std::string_view kMeasurementBad = "Результат измерения не удовлетворяет требованиям нормативов";
inline constexpr std::string_view kCalibrationGood =
    "Результат контроля градуировки удовлетворяет требованиям нормативов";
inline constexpr std::string_view kCalibrationBad =
    "Результат контроля градуировки не удовлетворяет требованиям нормативов";
inline constexpr std::string_view kAccuracyGood =
    "Результат контроля точности измерений удовлетворяет требованиям нормативов";
inline constexpr std::string_view kAccuracyBad =
    "Результат контроля точности измерений не удовлетворяет требованиям нормативов";
inline constexpr std::string_view kNotComputed = " -";
inline constexpr std::string_view kNotChecked = " - ";
}  // namespace evaluation_texts

}  // namespace measurement
