/*
 * Judges chromatogram results for three controls: measurement, calibration and accuracy.
 * gatherInput builds one entry per peak of the first component record, taking one value per
 * record: concentration or area. The pure evaluate* functions turn the entries into formatted
 * rows, failed-value flags and the block's sentences. admit and store wrap them on the context:
 * admit resets ReportRows for the control kind and refuses bad records, and store writes the block
 * and then the rows. Each Evaluate* call has to pass admit before gatherInput reads CompRecords.
 */
#include "measurement/core/calc/Evaluation.h"

#include "base/TextUtil.h"
#include "measurement/core/calc/ReportNumber.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace measurement {
namespace {

namespace tx = evaluation_texts;

// Longest texts the record fields take: one less than each field's width, as with the 300-byte
// list fields.
constexpr std::size_t kRowNameMax = kRowNameWidth - 1;
constexpr std::size_t kListMax = 299;  // the list fields are char[300]
constexpr std::size_t kValueMax = kValueWidth - 1;

// Throws before the table is read, so a TableIndex outside 0..6 never reaches ComponentTable.
const ComponentRef& componentOf(const EvaluationEntry& e) {
    if (e.tableIndex < 0 || e.tableIndex >= static_cast<std::int32_t>(kComponentCount))
        throw std::invalid_argument("component table index out of range");
    return ComponentTable[static_cast<std::size_t>(e.tableIndex)];
}

// Both bounds belong to the range. A mean that is not a number is never in range.
bool meanInRange(const ComponentRef& c, double m) {
    // With a second range, the accepted span runs from range 1's low to range 2's high: hydrogen
    // takes 0.1 to 50, neon 5 to 110.
    const double high = c.HasRange2 ? c.Range2High : c.Range1High;
    return m >= c.Range1Low && m <= high;
}

// The divergence norm of the range the mean lies in; a mean exactly on the border of the
// two ranges takes the first range's norm.
double divergenceNorm(const ComponentRef& c, double m) {
    // For example, hydrogen at mean 1.0 keeps norm 10 from range 1, while mean 1.5 lies in range 2
    // and takes norm 4.
    double norm = c.NormDivergence1;
    if (c.HasRange2 && c.Range2Low < m && m <= c.Range2High) norm = c.NormDivergence2;
    return norm;
}

// Callers pass count of at least 1: measurement passes NAN instead for no values, and accuracy
// throws on an empty list.
double mean(const std::vector<double>& v, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += v[i];
    return sum / static_cast<double>(count);
}

// Relative divergence of the parallels, % of the mean (unrounded values throughout).
double divergence(const std::vector<double>& v, double m) {
    // Spread is max minus min over all values. For 1.0, 1.2 and 1.1 with mean 1.1, that is 0.2 *
    // 100 / 1.1, about 18.2 %.
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return (*hi - *lo) * 100 / m;
}

// "lead-in: a, b, c", cut to what the field holds; empty when no name joined.
std::string nameList(std::string_view lead, const std::vector<std::string>& names) {
    // No names gives no text at all, not even the lead-in.
    if (names.empty()) return {};
    std::string out(lead);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    // The whole text, lead-in included, is cut to kListMax, so late names may be dropped or
    // shortened.
    return base::utf8Left(out, kListMax);
}

template <std::size_t N>
void fillConcentrations(std::array<std::string, N>& fields, const std::vector<double>& values, std::int32_t digits) {
    // Fills no more fields than there are values, so fields past the last chromatogram keep their
    // defaults.
    for (std::size_t j = 0; j < N && j < values.size(); ++j)
        fields[j] = FormatReportNumber(digits, values[j]);
}

}  // namespace

MeasurementReport evaluateMeasurement(const EvaluationInput& in) {
    MeasurementReport out;
    std::vector<std::string> outOfRange;
    bool anyFailed = false;
    bool judged = false;  // ranges and divergence are judged only with three parallels
    for (const EvaluationEntry& e : in.entries) {
        const ComponentRef& c = componentOf(e);
        INFORM_CALC_ROW row;
        row.CompName = base::utf8Left(e.name, kRowNameMax);
        fillConcentrations(row.ConcBegin, e.values, in.digits);
        const std::size_t n = e.values.size();
        // An entry with no values gets a NaN mean and is never judged.
        const double m = n ? mean(e.values, 0, n) : NAN;
        row.Conc = FormatReportNumber(in.digits, m);
        // Every row starts as not computed; only a judged, in-range entry replaces these texts.
        row.ExpandError = row.Divergence = row.NormDivergence = std::string(tx::kNotComputed);
        if (n == 3) {
            judged = true;
            // Out of range: the uncertainty and divergence stay not computed, and the name goes to
            // ResultDetails. This fails the result even without calcMVI.
            if (!meanInRange(c, m)) {
                outOfRange.push_back(e.name);
                row.ConcOutOfRange = true;
                anyFailed = true;
            } else {
                // The uncertainty is always shown with 2 digits, whatever the run's NumDigit.
                row.ExpandError = FormatReportNumber(2, c.Uncertainty);
                const double d = divergence(e.values, m);
                row.Divergence = FormatReportNumber(in.digits, d);
                // Without calcMVI the divergence is shown but never compared with a norm, so it
                // cannot fail the result.
                if (in.calcMVI) {
                    const double norm = divergenceNorm(c, m);
                    row.NormDivergence = FormatReportNumber(in.digits, norm);
                    if (d > norm) {
                        row.DivergenceOverNorm = true;
                        anyFailed = true;
                    }
                }
            }
        }
        out.rows.push_back(std::move(row));
    }
    out.block.RowCount = static_cast<std::int32_t>(out.rows.size());
    out.block.ResultDetails = nameList(tx::kOutOfRangeLead, outOfRange);
    // The good text needs at least one three-value entry and calcMVI; any failure overwrites it
    // below. Otherwise ResultText is not set.
    if (judged && in.calcMVI) out.block.ResultText = tx::kMeasurementGood;
    if (anyFailed) {
        out.block.ResultText = tx::kMeasurementBad;
        out.block.ResultFailed = true;
    }
    return out;
}

CalibrationReport evaluateCalibration(const EvaluationInput& in) {
    CalibrationReport out;
    bool anyFailed = false;
    for (const EvaluationEntry& e : in.entries) {
        // Twelve areas per entry: four of mixture 1, then four of mixture 2, then four of mixture
        // 3.
        if (e.values.size() != kCalibrationChroms)
            throw std::invalid_argument("calibration control takes four chromatograms of each mixture");
        const ComponentRef& c = componentOf(e);
        INFORM_GRAD_ROW row;
        row.CompName = base::utf8Left(e.name, kRowNameMax);
        row.NormSKO = std::string(tx::kNotChecked);
        if (in.gradMVI) row.NormSKO = FormatReportNumber(in.digits, c.NormSKO);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t first = k * kMixtureChroms;
            double sum = 0;
            for (std::size_t i = first; i < first + kMixtureChroms; ++i)
                sum += e.values[i];
            // sum * 0.25 is the mean of the mixture's four areas.
            const double a = sum * 0.25;
            row.Area[k] = FormatReportNumber(in.digits, a);
            // A mean area of 0 (or below, or not a number) cannot be related to anything:
            // the mixture is failed and its relative values shown as not computed.
            const bool usable = std::isfinite(a) && a > 0;
            // Only mixture 3 is compared with the stored calibration value, and only when one is
            // stored. For example, stored 100 against mean 108 gives 8 / 108, about 0.074, above
            // 0.07, so it is flagged. An unusable mean is flagged whenever a value is stored.
            if (k == 2 && e.pointValue != 0 && (!usable || std::fabs(a - e.pointValue) / a > 0.07)) {
                row.AreaFlag[k] = true;
                anyFailed = true;
            }
            if (!usable) {
                row.RelSKO[k] = std::string(tx::kNotChecked);
                row.SKOFlag[k] = true;
                anyFailed = true;
                // An unusable mean would divide by zero or propagate NaN in the SKO, so that step
                // is skipped.
                continue;
            }
            double squares = 0;
            for (std::size_t i = first; i < first + kMixtureChroms; ++i)
                squares += (e.values[i] - a) * (e.values[i] - a);
            // For example, areas 10, 10, 12, 12 have mean 11 and squares summing to 4. That gives
            // sqrt(4 / 12) = 0.577, and 0.577 * 100 / 11 is about 5.25 %.
            const double sko = 100 * std::sqrt(squares / 12) / a;  // 12 = 4 chromatograms x 3
            row.RelSKO[k] = FormatReportNumber(in.digits, sko);
            // Without gradMVI the SKO is shown but never compared; the row's NormSKO then shows
            // the not-checked text.
            if (in.gradMVI && sko > c.NormSKO) {
                row.SKOFlag[k] = true;
                anyFailed = true;
            }
        }
        out.rows.push_back(std::move(row));
    }
    out.block.RowCount = static_cast<std::int32_t>(out.rows.size());
    // With no failure and no gradMVI, ResultText is left unset.
    if (anyFailed) {
        out.block.ResultText = tx::kCalibrationBad;
        out.block.ResultFailed = true;
    } else if (in.gradMVI) {
        out.block.ResultText = tx::kCalibrationGood;
    }
    return out;
}

AccuracyReport evaluateAccuracy(const EvaluationInput& in) {
    AccuracyReport out;
    std::vector<std::string> outOfRange, noControl;
    bool anyFailed = false;
    for (const EvaluationEntry& e : in.entries) {
        // Refused here because mean and divergence both need at least one value.
        if (e.values.empty()) throw std::invalid_argument("accuracy control without chromatograms");
        const ComponentRef& c = componentOf(e);
        INFORM_ACCURACY_ROW row;
        row.CompName = base::utf8Left(e.name, kRowNameMax);
        fillConcentrations(row.ConcBegin, e.values, in.digits);
        const double m = mean(e.values, 0, e.values.size());
        row.Conc = FormatReportNumber(in.digits, m);
        row.Divergence = row.NormDivergence = std::string(tx::kNotComputed);
        row.ConcControl = std::string(tx::kNotChecked);
        // Unlike the measurement control, range and divergence are judged here whatever calcMVI is
        // and however many values there are.
        if (!meanInRange(c, m)) {
            outOfRange.push_back(e.name);
            row.ConcOutOfRange = true;
            anyFailed = true;
        } else {
            const double d = divergence(e.values, m);
            const double norm = divergenceNorm(c, m);
            row.Divergence = FormatReportNumber(in.digits, d);
            row.NormDivergence = FormatReportNumber(in.digits, norm);
            if (d > norm) {
                row.DivergenceOverNorm = true;
                anyFailed = true;
            }
        }
        const double control = e.controlConc;
        // A control concentration of 0 means none is given: the entry fails, is named in
        // ControlDetails, and ConcControl stays not checked.
        if (control == 0) {
            noControl.push_back(e.name);
            anyFailed = true;
        } else {
            row.ConcControl = base::utf8Left(formatGeneralNumber(control), kValueMax);
            // Passes when the mean is within 21 % of the control. For control 10, that is means
            // from 7.9 to 12.1. A failure sets ConcOutOfRange but adds no name to ResultDetails.
            if (!(std::fabs(m - control) <= 0.21 * control)) {  // a mean that is not a number fails too
                row.ConcOutOfRange = true;
                anyFailed = true;
            }
        }
        out.rows.push_back(std::move(row));
    }
    out.block.RowCount = static_cast<std::int32_t>(out.rows.size());
    out.block.ResultDetails = nameList(tx::kOutOfRangeLead, outOfRange);
    out.block.ControlDetails = nameList(tx::kNoControlLead, noControl);
    // Unlike the other two controls, accuracy always gets a result text.
    out.block.ResultText = anyFailed ? tx::kAccuracyBad : tx::kAccuracyGood;
    out.block.ResultFailed = anyFailed;
    return out;
}

namespace {

enum class Source { Conc, Area };

EvaluationInput gatherInput(const CALC_CONTEXT& ctx, Source source) {
    EvaluationInput in;
    in.digits = ctx.NumDigit;
    in.calcMVI = ctx.CalcMVI;
    in.gradMVI = ctx.GradMVI;
    // Entries follow the peaks of the first record: its names, its PeakCount and TableIndex by
    // peak position.
    const CALC_COMP_RECORD& first = ctx.CompRecords.front();
    for (std::size_t e = 0; e < static_cast<std::size_t>(first.PeakCount); ++e) {
        EvaluationEntry entry;
        entry.name = first.CompNames[e];
        entry.tableIndex = ctx.TableIndex[e];
        for (const CALC_COMP_RECORD& r : ctx.CompRecords)
            entry.values.push_back(source == Source::Conc ? r.Conc[e] : r.Area[e]);
        // The stored calibration value is taken from the last record only.
        entry.pointValue = ctx.CompRecords.back().PointValue[e];
        // The control concentration is indexed by component table row, not by peak position.
        entry.controlConc = ctx.ControlConc[static_cast<std::size_t>(entry.tableIndex)];
        in.entries.push_back(std::move(entry));
    }
    return in;
}

// Refuses a context that cannot be evaluated; on refusal ReportRows is left empty.
bool admit(CALC_CONTEXT& ctx, CalculationKind kind, std::size_t minChroms, std::size_t maxChroms, std::string* error) {
    // ReportRows is reset before any check, so a refused context keeps an empty stream of this
    // kind.
    ctx.ReportRows = ReportStream(kind);
    std::string why = checkCompRecords(ctx);
    const std::size_t n = ctx.CompRecords.size();
    // The count is checked only after checkCompRecords passes, so that function's reason takes
    // precedence.
    if (why.empty() && (n < minChroms || n > maxChroms))
        why = "Неверное число хроматограмм для расчета: " + std::to_string(n);
    if (why.empty()) return true;
    if (error) *error = why;
    return false;
}

template <typename Report>
void store(CALC_CONTEXT& ctx, const Report& report) {
    // The block comes first, then the rows in entry order.
    ctx.ReportRows.writeBlock(report.block);
    for (const auto& row : report.rows)
        ctx.ReportRows.appendRow(row);
}

}  // namespace

bool EvaluateMeasurement(CALC_CONTEXT& context, std::string* error) {
    // Measurement takes 1 to 3 chromatograms; only with 3 are ranges and divergence judged.
    if (!admit(context, ControlKind::Measurement, 1, 3, error)) return false;
    store(context, evaluateMeasurement(gatherInput(context, Source::Conc)));
    return true;
}

bool EvaluateCalibration(CALC_CONTEXT& context, std::string* error) {
    // Calibration takes exactly 12 chromatograms, four per mixture.
    if (!admit(context, ControlKind::Calibration, kCalibrationChroms, kCalibrationChroms, error)) return false;
    store(context, evaluateCalibration(gatherInput(context, Source::Area)));
    return true;
}

bool EvaluateAccuracy(CALC_CONTEXT& context, std::string* error) {
    // Accuracy takes exactly 3 chromatograms.
    if (!admit(context, ControlKind::Accuracy, 3, 3, error)) return false;
    store(context, evaluateAccuracy(gatherInput(context, Source::Conc)));
    return true;
}

}  // namespace measurement
