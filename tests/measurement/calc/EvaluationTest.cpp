/*
 * Runs the measurement, calibration and accuracy evaluations on small hand-built inputs. Each
 * report's first row and verdict are flattened into one text line and compared with an expected
 * string. Further tests check the lists of failing component names and how they are cut to 299
 * characters. They also check the CALC_CONTEXT entry points, which write into ReportRows, and the
 * contexts those entry points refuse. The fixture installs a comma decimal locale before each test
 * and removes it afterwards, so every expected number is written with commas.
 */
#include "measurement/core/calc/Evaluation.h"

#include "base/Locale.h"
#include "base/TextUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace measurement;

namespace {

class Evaluation : public ::testing::Test {
protected:
    // Formatted values such as "4,992" depend on this separator; TearDown sets the locale back to
    // nullptr so no other test inherits it.
    void SetUp() override { base::setCurrentLocale(std::make_shared<base::FixedLocale>(',')); }
    void TearDown() override { base::setCurrentLocale(nullptr); }
};

// Chooses which of the three evaluate functions a Case goes through and which switch its mvi flag
// sets.
enum class Kind { Measurement, Calibration, Accuracy };

// One component through one evaluation. Inputs are exactly representable wherever a
// boundary is meant to be hit exactly.
struct Case {
    std::string what;
    Kind kind;
    // Index into ComponentTable; it serves both as the entry's table index and as the source of
    // its name.
    int component;
    std::vector<double> values;
    bool mvi;              // CalcMVI for measurement, GradMVI for calibration (accuracy ignores it)
    double extra;          // calibration: stored calibration value; accuracy: control concentration
    std::string expected;  // the row and the verdict in the summary notation below
};

// Flags are printed as 1 or 0 so they can be concatenated into the summary line.
std::string flag(bool b) { return b ? "1" : "0"; }

// Maps the result text and failed flag to one token: "-" for no text and not failed, "ok" for the
// good text and not failed, "FAIL" for the bad text with failed set. Any mismatch between text and
// flag gives "?", which no expected string contains, so an inconsistent report fails the case.
std::string verdict(const std::string& text, bool failed, std::string_view good, std::string_view bad) {
    if (text.empty()) return failed ? "?" : "-";
    if (text == good) return failed ? "?" : "ok";
    if (text == bad) return failed ? "FAIL" : "?";
    return "?";
}

// "concentrations m=mean u=uncertainty d=divergence n=norm range/over => verdict"
std::string summary(const MeasurementReport& r) {
    // Boundary cases carry one entry, so only row 0 is summarised; at() throws instead of reading
    // past an empty row list.
    const INFORM_CALC_ROW& w = r.rows.at(0);
    // Empty cells stay empty between the separators, so with two parallels the start reads
    // "500,|600,|".
    return w.ConcBegin[0] + "|" + w.ConcBegin[1] + "|" + w.ConcBegin[2] + " m=" + w.Conc + " u=" + w.ExpandError +
           " d=" + w.Divergence + " n=" + w.NormDivergence + " out=" + flag(w.ConcOutOfRange) +
           " over=" + flag(w.DivergenceOverNorm) + " => " +
           verdict(r.block.ResultText, r.block.ResultFailed, evaluation_texts::kMeasurementGood,
                   evaluation_texts::kMeasurementBad);
}

// "a=mean areas af=area flags s=relative SKOs sf=SKO flags n=norm => verdict"
std::string summary(const CalibrationReport& r) {
    // Three areas, flags and relative SKOs, one per calibration mixture; the flags are printed
    // side by side, e.g. "001" marks mixture 3 only.
    const INFORM_GRAD_ROW& w = r.rows.at(0);
    return "a=" + w.Area[0] + "|" + w.Area[1] + "|" + w.Area[2] + " af=" + flag(w.AreaFlag[0]) + flag(w.AreaFlag[1]) +
           flag(w.AreaFlag[2]) + " s=" + w.RelSKO[0] + "|" + w.RelSKO[1] + "|" + w.RelSKO[2] +
           " sf=" + flag(w.SKOFlag[0]) + flag(w.SKOFlag[1]) + flag(w.SKOFlag[2]) + " n=" + w.NormSKO + " => " +
           verdict(r.block.ResultText, r.block.ResultFailed, evaluation_texts::kCalibrationGood,
                   evaluation_texts::kCalibrationBad);
}

// "m=mean d=divergence n=norm over/out c=control => verdict"
std::string summary(const AccuracyReport& r) {
    // The accuracy row prints over before out, the reverse of the measurement summary's order.
    const INFORM_ACCURACY_ROW& w = r.rows.at(0);
    return "m=" + w.Conc + " d=" + w.Divergence + " n=" + w.NormDivergence + " over=" + flag(w.DivergenceOverNorm) +
           " out=" + flag(w.ConcOutOfRange) + " c=" + w.ConcControl + " => " +
           verdict(r.block.ResultText, r.block.ResultFailed, evaluation_texts::kAccuracyGood,
                   evaluation_texts::kAccuracyBad);
}

// For example times(100, 4) gives the four equal areas of one calibration mixture, whose relative
// SKO is then 0.
std::vector<double> times(double v, std::size_t n) { return std::vector<double>(n, v); }

// Appends the mixtures in order, so a calibration entry holds twelve values: mixture 1 first, then
// 2, then 3.
std::vector<double> mixtures(std::vector<double> m1, std::vector<double> m2, std::vector<double> m3) {
    m1.insert(m1.end(), m2.begin(), m2.end());
    m1.insert(m1.end(), m3.begin(), m3.end());
    return m1;
}

// Builds the table of single-entry cases run by BoundaryCases; each case names the bound it probes
// in its what field.
std::vector<Case> boundaryCases() {
    // Short aliases keep the brace-initialised case list readable.
    const Kind M = Kind::Measurement, G = Kind::Calibration, A = Kind::Accuracy;
    // Offsets of 1/128 (0.0078125) or 1/64 (0.015625) are exact in binary and put a value just
    // past a bound; e.g. 4.9921875 = 5 − 1/128. Worked divergence: {97.5, 100, 102.5} gives (102.5
    // − 97.5) × 100 / 100 = 5, equal to neon's norm, so it passes. Worked SKO: {103, 99, 99, 99}
    // has mean 100, squared deviations 9 + 1 + 1 + 1 = 12, and 100 × sqrt(12 / 12) / 100 = 1,
    // equal to the norm. Control: mean 79 against 100 differs by exactly 21 %.
    std::vector<Case> cases = {
        // Neon: one range 5..110, both bounds inside, norm 5 %.
        {.what = "neon just below 5",
         .kind = M,
         .component = 0,
         .values = times(4.9921875, 3),
         .mvi = true,
         .extra = 0,
         .expected = "4,992|4,992|4,992 m=4,992 u= - d= - n= - out=1 over=0 => FAIL"},
        {.what = "neon at 5",
         .kind = M,
         .component = 0,
         .values = times(5, 3),
         .mvi = true,
         .extra = 0,
         .expected = "5,0|5,0|5,0 m=5,0 u=20 d=0,0 n=5,0 out=0 over=0 => ok"},
        {.what = "neon at 110",
         .kind = M,
         .component = 0,
         .values = times(110, 3),
         .mvi = true,
         .extra = 0,
         .expected = "110,|110,|110, m=110, u=20 d=0,0 n=5,0 out=0 over=0 => ok"},
        {.what = "neon just over 110",
         .kind = M,
         .component = 0,
         .values = times(110.0078125, 3),
         .mvi = true,
         .extra = 0,
         .expected = "110,|110,|110, m=110, u= - d= - n= - out=1 over=0 => FAIL"},
        // Divergence: (max - min) x 100 / mean against the norm, strictly over fails.
        {.what = "neon divergence equal to 5 %",
         .kind = M,
         .component = 0,
         .values = {97.5, 100, 102.5},
         .mvi = true,
         .extra = 0,
         .expected = "97,5|100,|102,5 m=100, u=20 d=5,0 n=5,0 out=0 over=0 => ok"},
        {.what = "neon divergence just over 5 %",
         .kind = M,
         .component = 0,
         .values = {97.5, 100, 102.515625},
         .mvi = true,
         .extra = 0,
         .expected = "97,5|100,|102,5 m=100, u=20 d=5,015 n=5,0 out=0 over=1 => FAIL"},
        {.what = "hydrogen range 1 divergence equal to 10 %",
         .kind = M,
         .component = 1,
         .values = {0.59375, 0.625, 0.65625},
         .mvi = true,
         .extra = 0,
         .expected = "0,5938|0,625|0,6563 m=0,625 u=20 d=10, n=10, out=0 over=0 => ok"},
        {.what = "hydrogen range 2 divergence equal to 4 %",
         .kind = M,
         .component = 1,
         .values = {24.5, 25, 25.5},
         .mvi = true,
         .extra = 0,
         .expected = "24,5|25,|25,5 m=25, u=20 d=4,0 n=4,0 out=0 over=0 => ok"},
        {.what = "hydrogen range 2 divergence just over 4 %",
         .kind = M,
         .component = 1,
         .values = {24.5, 25, 25.515625},
         .mvi = true,
         .extra = 0,
         .expected = "24,5|25,|25,52 m=25,01 u=20 d=4,062 n=4,0 out=0 over=1 => FAIL"},
        // The border of the ranges belongs to range 1 and its norm.
        {.what = "hydrogen mean 1 takes the range 1 norm",
         .kind = M,
         .component = 1,
         .values = times(1, 3),
         .mvi = true,
         .extra = 0,
         .expected = "1,0|1,0|1,0 m=1,0 u=20 d=0,0 n=10, out=0 over=0 => ok"},
        {.what = "hydrogen just over 1 takes the range 2 norm",
         .kind = M,
         .component = 1,
         .values = times(1.0009765625, 3),
         .mvi = true,
         .extra = 0,
         .expected = "1,001|1,001|1,001 m=1,001 u=20 d=0,0 n=4,0 out=0 over=0 => ok"},
        // Switch off: the divergence is still shown, never judged; the range still is.
        {.what = "CalcMVI off: divergence over the norm passes",
         .kind = M,
         .component = 1,
         .values = {24.5, 25, 25.515625},
         .mvi = false,
         .extra = 0,
         .expected = "24,5|25,|25,52 m=25,01 u=20 d=4,062 n= - out=0 over=0 => -"},
        {.what = "CalcMVI off: out of range still fails",
         .kind = M,
         .component = 1,
         .values = times(50.0078125, 3),
         .mvi = false,
         .extra = 0,
         .expected = "50,01|50,01|50,01 m=50,01 u= - d= - n= - out=1 over=0 => FAIL"},
        // Fewer than three parallels: nothing is judged.
        {.what = "N = 2",
         .kind = M,
         .component = 1,
         .values = {500, 600},
         .mvi = true,
         .extra = 0,
         .expected = "500,|600,| m=550, u= - d= - n= - out=0 over=0 => -"},
        {.what = "N = 1",
         .kind = M,
         .component = 0,
         .values = {1000},
         .mvi = true,
         .extra = 0,
         .expected = "1000,|| m=1000, u= - d= - n= - out=0 over=0 => -"},

        // Calibration: four areas per mixture; SKO = 100 x sqrt(sum of squares / 12) / mean.
        {.what = "SKO equal to the norm",
         .kind = G,
         .component = 3,
         .values = mixtures(times(100, 4), times(200, 4), {103, 99, 99, 99}),
         .mvi = true,
         .extra = 0,
         .expected = "a=100,|200,|100, af=000 s=0,0|0,0|1,0 sf=000 n=1,0 => ok"},
        {.what = "SKO just over the norm",
         .kind = G,
         .component = 3,
         .values = mixtures(times(100, 4), times(200, 4), {103.0078125, 99, 99, 99}),
         .mvi = true,
         .extra = 0,
         .expected = "a=100,|200,|100, af=000 s=0,0|0,0|1,002 sf=001 n=1,0 => FAIL"},
        {.what = "GradMVI off: SKO over the norm passes",
         .kind = G,
         .component = 3,
         .values = mixtures(times(100, 4), times(200, 4), {103.0078125, 99, 99, 99}),
         .mvi = false,
         .extra = 0,
         .expected = "a=100,|200,|100, af=000 s=0,0|0,0|1,002 sf=000 n= -  => -"},
        // Mixture 3 against the stored calibration: 7 % of the mean passes, more fails.
        {.what = "area 7 % above the stored value",
         .kind = G,
         .component = 1,
         .values = mixtures(times(10, 4), times(50, 4), times(100, 4)),
         .mvi = true,
         .extra = 107,
         .expected = "a=10,|50,|100, af=000 s=0,0|0,0|0,0 sf=000 n=1,0 => ok"},
        {.what = "area 7 % below the stored value",
         .kind = G,
         .component = 1,
         .values = mixtures(times(10, 4), times(50, 4), times(100, 4)),
         .mvi = true,
         .extra = 93,
         .expected = "a=10,|50,|100, af=000 s=0,0|0,0|0,0 sf=000 n=1,0 => ok"},
        {.what = "area just over 7 %, GradMVI off",
         .kind = G,
         .component = 1,
         .values = mixtures(times(10, 4), times(50, 4), times(100, 4)),
         .mvi = false,
         .extra = 107.0078125,
         .expected = "a=10,|50,|100, af=001 s=0,0|0,0|0,0 sf=000 n= -  => FAIL"},
        {.what = "a stored value of 0 is never compared",
         .kind = G,
         .component = 1,
         .values = mixtures(times(10, 4), times(50, 4), times(100, 4)),
         .mvi = true,
         .extra = 0,
         .expected = "a=10,|50,|100, af=000 s=0,0|0,0|0,0 sf=000 n=1,0 => ok"},
        // A mean area of 0 fails its mixture and shows no relative value.
        {.what = "mean area 0 in mixture 1",
         .kind = G,
         .component = 0,
         .values = mixtures(times(0, 4), times(50, 4), times(100, 4)),
         .mvi = false,
         .extra = 0,
         .expected = "a=0,0|50,|100, af=000 s= - |0,0|0,0 sf=100 n= -  => FAIL"},
        {.what = "mean area 0 in mixture 3 with a stored value",
         .kind = G,
         .component = 0,
         .values = mixtures(times(10, 4), times(50, 4), {1, -1, 1, -1}),
         .mvi = true,
         .extra = 100,
         .expected = "a=10,|50,|0,0 af=001 s=0,0|0,0| -  sf=001 n=1,0 => FAIL"},

        // Accuracy: range, divergence and the control mixture, whatever the switches say.
        {.what = "control deviation equal to 21 %",
         .kind = A,
         .component = 0,
         .values = times(79, 3),
         .mvi = false,
         .extra = 100,
         .expected = "m=79, d=0,0 n=5,0 over=0 out=0 c=100 => ok"},
        {.what = "control deviation just over 21 %",
         .kind = A,
         .component = 0,
         .values = times(78.9921875, 3),
         .mvi = false,
         .extra = 100,
         .expected = "m=78,99 d=0,0 n=5,0 over=0 out=1 c=100 => FAIL"},
        {.what = "accuracy divergence over the norm",
         .kind = A,
         .component = 0,
         .values = {97.5, 100, 102.515625},
         .mvi = false,
         .extra = 100,
         .expected = "m=100, d=5,015 n=5,0 over=1 out=0 c=100 => FAIL"},
        {.what = "accuracy out of range still compares the control",
         .kind = A,
         .component = 2,
         .values = times(60, 3),
         .mvi = false,
         .extra = 62.5,
         .expected = "m=60, d= - n= - over=0 out=1 c=62,5 => FAIL"},
        {.what = "no control concentration",
         .kind = A,
         .component = 2,
         .values = times(25, 3),
         .mvi = false,
         .extra = 0,
         .expected = "m=25, d=0,0 n=4,0 over=0 out=0 c= -  => FAIL"},
    };
    // Every component beside neon: range 0.1..50 with both bounds inside.
    for (int t = 1; t < 7; ++t) {
        // Components 1 to 6 share one range table, so each gets the same four measurement cases
        // under its own name.
        const std::string name(ComponentTable[static_cast<std::size_t>(t)].Name);
        // 0.1 and 50 are the same doubles the table holds, so they land on the bounds exactly. At
        // 0.1 the range 1 norm of 10 applies and at 50 the range 2 norm of 4; values just beyond
        // either bound get no uncertainty, divergence or norm.
        cases.push_back({name + " just below 0.1", M, t, times(0.099, 3), true, 0,
                         "0,099|0,099|0,099 m=0,099 u= - d= - n= - out=1 over=0 => FAIL"});
        cases.push_back(
            {name + " at 0.1", M, t, times(0.1, 3), true, 0, "0,1|0,1|0,1 m=0,1 u=20 d=0,0 n=10, out=0 over=0 => ok"});
        cases.push_back(
            {name + " at 50", M, t, times(50, 3), true, 0, "50,|50,|50, m=50, u=20 d=0,0 n=4,0 out=0 over=0 => ok"});
        cases.push_back({name + " just over 50", M, t, times(50.0078125, 3), true, 0,
                         "50,01|50,01|50,01 m=50,01 u= - d= - n= - out=1 over=0 => FAIL"});
    }
    return cases;
}

// For each case, builds a one-entry input and runs the evaluation chosen by its kind. Only the
// switch that belongs to that kind can be set; the other stays false.
TEST_F(Evaluation, BoundaryCases) {
    for (const Case& c : boundaryCases()) {
        EvaluationInput in;
        // The expected strings were written for this digit count; changing it changes every
        // formatted number.
        in.digits = 4;
        in.calcMVI = c.kind == Kind::Measurement && c.mvi;
        in.gradMVI = c.kind == Kind::Calibration && c.mvi;
        EvaluationEntry e;
        e.name = std::string(ComponentTable[static_cast<std::size_t>(c.component)].Name);
        e.tableIndex = c.component;
        e.values = c.values;
        (c.kind == Kind::Calibration ? e.pointValue : e.controlConc) = c.extra;
        in.entries.push_back(e);
        std::string got;
        switch (c.kind) {
            case Kind::Measurement: got = summary(evaluateMeasurement(in)); break;
            case Kind::Calibration: got = summary(evaluateCalibration(in)); break;
            case Kind::Accuracy: got = summary(evaluateAccuracy(in)); break;
        }
        // Streaming the case label makes a failing iteration identifiable inside the single test.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Builds a measurement or accuracy entry; pointValue keeps its default, and a control of 0 counts
// as no control concentration in accuracy.
EvaluationEntry entry(const std::string& name, int t, std::vector<double> values, double control = 0) {
    EvaluationEntry e;
    e.name = name;
    e.tableIndex = t;
    e.values = std::move(values);
    e.controlConc = control;
    return e;
}

// Hydrogen at 60 and methane at 70 exceed 50 and oxygen at 0.01 is below 0.1, while nitrogen at 1
// is inside. The list keeps entry order and the names as the entries give them, not the table's.
// RowCount still counts all four rows.
TEST_F(Evaluation, OutOfRangeListNamesTheEntriesAsTheMethodSpellsThem) {
    EvaluationInput in;
    in.calcMVI = true;
    in.entries = {entry("водород", 1, times(60, 3)), entry("Азот", 3, times(1, 3)), entry("O2", 2, times(0.01, 3)),
                  entry("CH4", 4, times(70, 3))};
    const MeasurementReport r = evaluateMeasurement(in);
    EXPECT_EQ(r.block.ResultDetails, "Не соответствуют диапазону обьемной доли компоненты: водород, O2, CH4");
    EXPECT_EQ(r.block.RowCount, 4);
    EXPECT_TRUE(r.block.ResultFailed);
}

// A failed divergence alone makes the result bad without adding to the out-of-range list. The same
// input in accuracy has no control values, so only the control list fills.
TEST_F(Evaluation, DivergenceFailureAloneLeavesTheOutOfRangeListEmpty) {
    EvaluationInput in;
    in.calcMVI = true;
    in.entries = {entry("Неон", 0, {97.5, 100, 102.515625}), entry("Азот", 3, times(25, 3))};
    const MeasurementReport m = evaluateMeasurement(in);
    EXPECT_TRUE(m.rows[0].DivergenceOverNorm);
    EXPECT_EQ(m.block.ResultText, evaluation_texts::kMeasurementBad);
    EXPECT_TRUE(m.block.ResultFailed);
    EXPECT_EQ(m.block.ResultDetails, "");

    const AccuracyReport a = evaluateAccuracy(in);  // no control concentrations: only that list
    EXPECT_EQ(a.block.ResultDetails, "");
    EXPECT_EQ(a.block.ControlDetails, "В контрольной смеси не задана концентрация компонентов: Неон, Азот");
}

// Twelve long names pushed past 299 characters check that the cut counts characters, not bytes.
// Table index 5 has range 0.1..50, so 99 puts every entry out of range.
TEST_F(Evaluation, OutOfRangeListIsCutAt299Characters) {
    EvaluationInput in;
    in.calcMVI = true;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        // 30 Cyrillic characters (60 bytes of UTF-8) each: the cut counts characters.
        names.push_back("Компонент номер " + std::to_string(10 + i) + " длинный х");
        in.entries.push_back(entry(names.back(), 5, times(99, 3)));
    }
    const MeasurementReport r = evaluateMeasurement(in);
    std::string full = "Не соответствуют диапазону обьемной доли компоненты: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        full += (i ? ", " : "") + names[i];
    // Guards the premise: if the full list were short enough, the equality below would pass
    // without any cut happening.
    ASSERT_GT(base::utf8Length(full), 299u);
    EXPECT_EQ(base::utf8Length(r.block.ResultDetails), 299u);
    EXPECT_EQ(r.block.ResultDetails, base::utf8Left(full, 299));
    // Row names are cut separately, to 24 characters.
    EXPECT_EQ(r.rows[0].CompName, base::utf8Left(names[0], 24));

    // The same list in accuracy control, and in the record field without further loss.
    AccuracyReport a = evaluateAccuracy(in);
    EXPECT_EQ(a.block.ResultDetails, base::utf8Left(full, 299));
    // Writing the block to its record bytes and reading it back shows the record field holds all
    // 299 characters.
    INFORM_REPORT_ACCURACY back;
    readRecord(base::ConstByteView(recordBytes(a.block)), back);
    EXPECT_EQ(back.ResultDetails, a.block.ResultDetails);
}

// Neon and methane have a control of 0 and are listed; nitrogen's control 5 is shown as "5". A
// missing control alone fails the result while the range list stays empty.
TEST_F(Evaluation, AccuracyListsComponentsWithoutControlConcentration) {
    EvaluationInput in;
    in.entries = {entry("Неон", 0, times(50, 3), 0), entry("Азот", 3, times(5, 3), 5),
                  entry("Метан", 4, times(5, 3), 0)};
    const AccuracyReport r = evaluateAccuracy(in);
    EXPECT_EQ(r.block.ControlDetails, "В контрольной смеси не задана концентрация компонентов: Неон, Метан");
    EXPECT_EQ(r.block.ResultDetails, "");
    EXPECT_EQ(r.rows[1].ConcControl, "5");
    EXPECT_TRUE(r.block.ResultFailed);
}

// A context as the loader leaves it: records with entries in the same order.
CALC_CONTEXT contextWith(std::size_t chroms, std::int32_t peaks, double conc) {
    CALC_CONTEXT ctx;
    ctx.NumDigit = 4;
    ctx.CalcMVI = true;
    ctx.GradMVI = true;
    const std::size_t filled = static_cast<std::size_t>(std::clamp(peaks, 0, kMaxEntries));
    for (std::size_t e = 0; e < filled; ++e)
        ctx.TableIndex[e] = 1;
    for (std::size_t i = 0; i < chroms; ++i) {
        CALC_COMP_RECORD r;
        r.PeakCount = peaks;
        for (std::size_t e = 0; e < filled; ++e) {
            r.CompNames[e] = "Водород";
            r.Conc[e] = conc;
            r.Area[e] = 1000;
            r.TableIndex[e] = 1;
        }
        ctx.CompRecords.push_back(r);
    }
    return ctx;
}

TEST_F(Evaluation, ContextReportLandsInReportRows) {
    CALC_CONTEXT ctx = contextWith(3, 2, 60);
    // Entry 0 reads 60 in every parallel, above 50, so it alone is listed. Entry 1 has mean 40.33,
    // inside the range, but (60 − 1) × 100 / 40.33 ≈ 146 % is far over the norm.
    ctx.CompRecords[1].Conc[1] = 1;  // second entry: 60, 1, 60 -> mean 40.33, in range
    std::string error;
    ASSERT_TRUE(EvaluateMeasurement(ctx, &error)) << error;
    EXPECT_EQ(ctx.ReportRows.kind(), ControlKind::Measurement);
    EXPECT_EQ(ctx.ReportRows.validate(), "");
    INFORM_REPORT_CALC block;
    ASSERT_TRUE(ctx.ReportRows.readBlock(block));
    EXPECT_EQ(block.RowCount, 2);
    EXPECT_EQ(block.ResultDetails, "Не соответствуют диапазону обьемной доли компоненты: Водород");
    INFORM_CALC_ROW row;
    ASSERT_TRUE(ctx.ReportRows.readRow(1, row));
    EXPECT_EQ(row.ConcBegin[1], "1,0");
    EXPECT_TRUE(row.DivergenceOverNorm);

    // Twelve records form the three calibration mixtures of four parallels; PointValue on the last
    // record supplies the stored value compared with mixture 3.
    CALC_CONTEXT grad = contextWith(12, 1, 0);
    grad.CompRecords[11].PointValue[0] = 1000;
    ASSERT_TRUE(EvaluateCalibration(grad, &error)) << error;
    EXPECT_EQ(grad.ReportRows.bytes().size(), 3903u + 136);

    CALC_CONTEXT acc = contextWith(3, 1, 25);
    // Index 1 matches the table index every entry carries, so the single entry finds its control.
    // A mean of 25 against 25, with no divergence, passes.
    acc.ControlConc[1] = 25;
    ASSERT_TRUE(EvaluateAccuracy(acc, &error)) << error;
    INFORM_REPORT_ACCURACY accBlock;
    ASSERT_TRUE(acc.ReportRows.readBlock(accBlock));
    EXPECT_FALSE(accBlock.ResultFailed);
}

// Each context breaks one rule the evaluators check: a record count other than 3 for measurement
// or accuracy, or 12 for calibration; an entry count outside 0..20; records with differing
// PeakCount; or a table index that is unset or past the seven components. Every refusal must
// return false with a message and leave ReportRows empty.
TEST_F(Evaluation, ContextThatCannotBeEvaluatedIsRefused) {
    struct Refusal {
        const char* what;
        CALC_CONTEXT ctx;
        Kind kind;
    };
    std::vector<Refusal> cases;
    cases.push_back({"no chromatogram", contextWith(0, 1, 1), Kind::Measurement});
    cases.push_back({"21 entries", contextWith(3, 21, 1), Kind::Measurement});
    cases.push_back({"negative entry count", contextWith(3, -1, 1), Kind::Accuracy});
    cases.push_back({"four parallels", contextWith(4, 1, 1), Kind::Measurement});
    cases.push_back({"calibration of 11", contextWith(11, 1, 1), Kind::Calibration});
    cases.push_back({"accuracy of 2", contextWith(2, 1, 1), Kind::Accuracy});
    cases.push_back({"uneven records", contextWith(3, 2, 1), Kind::Measurement});
    cases.back().ctx.CompRecords[2].PeakCount = 1;
    cases.push_back({"table index unset", contextWith(3, 2, 1), Kind::Measurement});
    cases.back().ctx.TableIndex[1] = -1;
    cases.push_back({"table index past the table", contextWith(3, 1, 1), Kind::Accuracy});
    cases.back().ctx.TableIndex[0] = 7;
    for (Refusal& c : cases) {
        // Filling ReportRows first makes the emptiness check prove that a refused call clears an
        // earlier report rather than merely not writing one.
        c.ctx.ReportRows.writeBlock(INFORM_REPORT_CALC{});  // a stale report must not survive
        std::string error;
        bool ok = true;
        switch (c.kind) {
            case Kind::Measurement: ok = EvaluateMeasurement(c.ctx, &error); break;
            case Kind::Calibration: ok = EvaluateCalibration(c.ctx, &error); break;
            case Kind::Accuracy: ok = EvaluateAccuracy(c.ctx, &error); break;
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(c.ctx.ReportRows.empty()) << c.what;
    }
}

// A fresh context marks every table index −1, so entries the loader never sets are refused. The
// component count matches the seven-row table, and the too-many-entries message embeds the
// chromatogram file name.
TEST(CalcContext, StartsWithUnsetIndicesAndTheLoadersMessage) {
    const CALC_CONTEXT ctx;
    for (std::int32_t t : ctx.TableIndex)
        EXPECT_EQ(t, -1);
    EXPECT_EQ(ctx.CompCount, 7);
    EXPECT_EQ(tooManyEntriesText("a.chr"), "В хроматограмме a.chr идентифицировано больше 20 компонентов");
}

}  // namespace
