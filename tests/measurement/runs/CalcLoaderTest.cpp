// Loading the chromatograms of a calculation: every refusal with its message, the order of
// entries, the reference data checks of each mode and the merge of methane measured on two
// channels, on folders made by the calculation-set builder.

#include <gtest/gtest.h>

#include <limits>

#include "measurement/core/calc/CalcChecks.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/runs/CalcLoader.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>

using namespace measurement;
using testsupport::CalcFault;
using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::RecordingMessageBox;

namespace {

// Entry indexes of the default set, matching the reference table rows. The tests below also use 2
// for oxygen, 3 for nitrogen and 6 for carbon dioxide.
constexpr int kNe = 0, kH2 = 1, kCH4 = 4, kCO = 5;

class CalcLoad : public ::testing::Test {
protected:
    // The loader reads NumDigit, CalcMVI and GradMVI from the state image, so each test starts
    // from its defaults.
    CalcLoad() {
        CreateWorkObjects(program);
        program.StateImage->setDefaults();
    }

    // Writes the set into the fixture's folder and swaps in its reference data. The same context
    // is reused, so a second load replaces the records of the first.
    bool load(const CalcSetSpec& spec, CalculationKind mode) {
        const testsupport::CalcSet set = CalcSetBuilder(spec).write(dir.path());
        program.Reference = set.reference;
        return LoadCalcChromatograms(program, context, mode, set.sources, box);
    }

    // at() throws on a short record list, so the test fails instead of reading past the end.
    const CALC_COMP_RECORD& record(std::size_t i) const { return context.CompRecords.at(i); }

    // The loader leaves no chromatogram in the slot, whatever happened.
    void expectSlotFree() const {
        EXPECT_FALSE(program.ChromImage->isLoaded());
        EXPECT_FALSE(program.MethodEngine->header());
    }

    testsupport::TempDir dir;
    ProgramContext program;
    CALC_CONTEXT context;
    RecordingMessageBox box;
};

// Three chromatograms give three records of seven entries each. Hydrogen's area in record r is 300
// + 10r, so record 2 holds 320. The context table index maps each entry to its own row, and -1
// after the last entry ends the list.
TEST_F(CalcLoad, AMeasurementSetBecomesOneRecordPerChromatogram) {
    CalcSetSpec spec = CalcSetSpec::measurement(3);
    spec.component("Водород")->areas = {300, 310, 320};
    spec.component("Водород")->concs = {3.0, 3.1, 3.2};
    spec.sampleText = "Баллон № 7";
    program.StateImage->setNumDigitCalc(6);
    program.StateImage->setCalcMVI(true);
    program.StateImage->setGradMVI(false);

    ASSERT_TRUE(load(spec, ControlKind::Measurement)) << program.LastErrorText;
    EXPECT_TRUE(program.LastErrorText.empty());
    EXPECT_TRUE(box.shown.empty());
    expectSlotFree();

    EXPECT_EQ(context.NumDigit, 6);
    EXPECT_TRUE(context.CalcMVI);
    EXPECT_FALSE(context.GradMVI);
    EXPECT_EQ(context.CompCount, 7);
    EXPECT_EQ(context.SampleText, "Баллон № 7");
    EXPECT_EQ(context.OperatorName, "Иванова А.С.");
    EXPECT_EQ(context.Synonyms[kCH4], "CH4");
    EXPECT_EQ(context.MixConc1[kNe], 50);
    EXPECT_EQ(context.ControlConc[kCO], 4);
    ASSERT_EQ(context.CompRecords.size(), 3u);
    for (std::int32_t e = 0; e < 7; ++e)
        EXPECT_EQ(context.TableIndex[static_cast<std::size_t>(e)], e);
    EXPECT_EQ(context.TableIndex[7], -1);
    for (std::size_t r = 0; r < 3; ++r) {
        const CALC_COMP_RECORD& rec = record(r);
        EXPECT_EQ(rec.PeakCount, 7);
        EXPECT_EQ(rec.MethanePeak, kCH4);
        EXPECT_EQ(rec.MethanePeak2, -1);
        EXPECT_EQ(rec.CompNames[kH2], "Водород");
        EXPECT_EQ(rec.TableIndex[kCO], kCO);
        // No calibration points are stored, so every PointValue stays 0.
        EXPECT_EQ(rec.Area[kH2], 300 + 10.0 * static_cast<double>(r));
        EXPECT_EQ(rec.Conc[kH2], spec.component("Водород")->concs[r]);
        EXPECT_EQ(rec.Area[kCO], 1500);
        EXPECT_EQ(rec.PointValue[kH2], 0) << "no calibration points";
    }
}

// Calibration takes its digits from NumDigitGrad, accuracy from NumDigitAccuracy and measurement
// from NumDigitCalc.
TEST_F(CalcLoad, NumDigitFollowsTheMode) {
    program.StateImage->setNumDigitCalc(5);
    program.StateImage->setNumDigitGrad(6);
    program.StateImage->setNumDigitAccuracy(7);
    ASSERT_TRUE(load(CalcSetSpec::calibration(), ControlKind::Calibration)) << program.LastErrorText;
    EXPECT_EQ(context.NumDigit, 6);
    ASSERT_TRUE(load(CalcSetSpec::accuracy(), ControlKind::Accuracy)) << program.LastErrorText;
    EXPECT_EQ(context.NumDigit, 7);
    ASSERT_TRUE(load(CalcSetSpec::measurement(1), ControlKind::Measurement)) << program.LastErrorText;
    EXPECT_EQ(context.NumDigit, 5);
    EXPECT_EQ(context.CompRecords.size(), 1u) << "the records of the earlier load are gone";
}

// One case per refusal: the set, the mode, and the exact message.
struct Refusal {
    std::string what;
    CalculationKind mode;
    // The set is built only when the case runs, so each case writes its own files.
    std::function<CalcSetSpec()> spec;
    std::string message;
};

// Chromatogram indexes start at 0, while the messages name files from chrom01.chr, so index 1
// appears as chrom02.chr.
CalcSetSpec measurementWith(int chrom, CalcFault fault) {
    CalcSetSpec s = CalcSetSpec::measurement(3);
    s.faults.push_back({chrom, fault});
    return s;
}

// Renames method component `comp` in chromatogram `chrom`.
std::function<void(int, testsupport::MethodSpec&, testsupport::ChromSpec&)> renamed(std::vector<int> chroms, int comp,
                                                                                    std::string name) {
    // Called once per chromatogram index i, and changes the method only for the chromatograms
    // listed.
    return [=](int i, testsupport::MethodSpec& m, testsupport::ChromSpec&) {
        for (int c : chroms)
            if (c == i) m.components[static_cast<std::size_t>(comp)].name = name;
    };
}

// Every message must appear both as LastErrorText and as the single error box of the case.
std::vector<Refusal> refusals() {
    std::vector<Refusal> v;
    v.push_back({"missing file", ControlKind::Measurement, [] { return measurementWith(1, CalcFault::Missing); },
                 "Ошибка чтения файла хроматограммы chrom02.chr"});
    v.push_back({"not a chromatogram", ControlKind::Measurement,
                 [] { return measurementWith(2, CalcFault::Unreadable); },
                 "Ошибка чтения файла хроматограммы chrom03.chr"});
    // Component 99 lies past the method's component list.
    v.push_back({"a peak naming no method component", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(3);
                     s.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& f) {
                         if (i == 1) f.peaks[kH2].methodComp = 99;
                     };
                     return s;
                 },
                 "Ошибка чтения файла хроматограммы chrom02.chr"});
    // The walk to a component must not count past the largest or smallest int32.
    for (const std::int32_t extreme :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
        v.push_back({"a peak naming the method component " + std::to_string(extreme), ControlKind::Measurement,
                     [extreme] {
                         CalcSetSpec s = CalcSetSpec::measurement(3);
                         s.adjust = [extreme](int i, testsupport::MethodSpec&, testsupport::ChromSpec& f) {
                             if (i == 2) f.peaks[kH2].methodComp = extreme;
                         };
                         return s;
                     },
                     "Ошибка чтения файла хроматограммы chrom03.chr"});
    // Channel 12 is outside the channels the method can hold, and loading the file fails.
    v.push_back({"a method component on a channel the method cannot hold", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(3);
                     s.adjust = [](int i, testsupport::MethodSpec& m, testsupport::ChromSpec&) {
                         if (i == 2) m.components[kH2].channel = 12;
                     };
                     return s;
                 },
                 "Ошибка чтения файла хроматограммы chrom03.chr"});
    // The calculation-type check and the sub-type check give the same message.
    v.push_back({"calculation type", ControlKind::Measurement,
                 [] { return measurementWith(0, CalcFault::NotExternalStandard); },
                 "Тип расчета метода хроматограммы chrom01.chr не <Внешний стандарт>"});
    v.push_back({"calculation sub-type", ControlKind::Measurement,
                 [] { return measurementWith(1, CalcFault::SubTypeNotZero); },
                 "Тип расчета метода хроматограммы chrom02.chr не <Внешний стандарт>"});
    v.push_back({"concentration unit", ControlKind::Measurement,
                 [] { return measurementWith(2, CalcFault::NotVolumePpm); },
                 "Размерность концентраций компонентов в хроматограмме chrom03.chr не обьем. ppm"});
    v.push_back({"no methane component", ControlKind::Measurement,
                 [] { return measurementWith(1, CalcFault::NoMethaneComponent); },
                 "В методе хроматограммы chrom02.chr не найден метан"});
    v.push_back({"methane not identified", ControlKind::Measurement,
                 [] { return measurementWith(1, CalcFault::MethaneNotIdentified); },
                 "В хроматограмме chrom02.chr не идентифицирован метан"});
    // An extra identified peak in one chromatogram makes the peak counts differ, and no file is
    // named.
    v.push_back({"peak count differs", ControlKind::Measurement,
                 [] { return measurementWith(2, CalcFault::ExtraPeak); },
                 "В хроматограммах разное количество идентифицированных компонентов"});
    // Index 0 carries too many peaks, so the message names chrom01.chr, the first file checked.
    v.push_back({"more than 20 peaks", ControlKind::Measurement,
                 [] { return measurementWith(0, CalcFault::TooManyPeaks); },
                 "В хроматограмме chrom01.chr идентифицировано больше 20 компонентов"});
    // A name of the first chromatogram that a later one lacks is listed once for each chromatogram
    // missing it. Names are joined by " ,", as the next case shows with two.
    v.push_back({"a name missing from a later chromatogram", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(3);
                     s.adjust = renamed({1}, kH2, "Аргон");
                     return s;
                 },
                 "Неоднородный компонентный состав: Водород"});
    v.push_back({"missing in two later chromatograms: listed twice", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(3);
                     s.adjust = renamed({1, 2}, kH2, "Аргон");
                     return s;
                 },
                 "Неоднородный компонентный состав: Водород ,Водород"});
    // Both renamed components are missing from the reference data and are listed in entry order.
    v.push_back({"components the reference data lack", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(2);
                     s.adjust = [](int, testsupport::MethodSpec& m, testsupport::ChromSpec&) {
                         m.components[kH2].name = "Аргон";
                         m.components[kCO].name = "Ксенон";
                     };
                     return s;
                 },
                 "Отсутствуют в справочных данных компоненты : Аргон ,Ксенон"});
    // mixConc rows 0 to 2 are calibration mixtures 1 to 3, and row 3 is the control mixture.
    // Hydrogen lacking mixture 1 and carbon monoxide lacking mixture 3 are both refused.
    v.push_back({"hydrogen without mixture 1", ControlKind::Calibration,
                 [] {
                     CalcSetSpec s = CalcSetSpec::calibration();
                     s.mixConc[0][kH2] = 0;
                     s.mixConc[2][kCO] = 0;
                     return s;
                 },
                 "Отсутствует концентация в градуировочных смесях для компонентов: Водород ,Оксид углерода"});
    // Oxygen, entry 2, is required in mixture 2, though OxygenWithoutMixture1IsNoComplaint shows
    // mixture 1 may lack it.
    v.push_back({"oxygen without mixture 2", ControlKind::Calibration,
                 [] {
                     CalcSetSpec s = CalcSetSpec::calibration();
                     s.mixConc[1][2] = 0;
                     return s;
                 },
                 "Отсутствует концентация в градуировочных смесях для компонентов: Кислород"});
    v.push_back({"no control concentration", ControlKind::Accuracy,
                 [] {
                     CalcSetSpec s = CalcSetSpec::accuracy();
                     s.mixConc[3][kCO] = 0;
                     return s;
                 },
                 "Отсутствует концентация в контрольной смеси для компонентов: Оксид углерода"});
    // Neon twice in chromatogram 1, hydrogen twice in chromatogram 2: the same names, but
    // chromatogram 2 has one neon fewer, so its entries cannot be put in order.
    v.push_back({"a component fewer times than in the first", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(2);
                     // Both chromatograms carry one extra peak, and chromatogram 1's last peak is
                     // made a second hydrogen.
                     s.faults = {{0, CalcFault::ExtraPeak}, {1, CalcFault::ExtraPeak}};
                     s.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& f) {
                         if (i == 1) f.peaks.back() = f.peaks[kH2];
                     };
                     return s;
                 },
                 "Неоднородный компонентный состав: Неон"});
    // A calibrated methane with curve type 2 cannot be recomputed once a second methane area is
    // added.
    v.push_back({"methane curve the merge cannot compute", ControlKind::Measurement,
                 [] {
                     CalcSetSpec s = CalcSetSpec::measurement(3);
                     s.addSecondMethane(3, 40);
                     s.component("Метан")->calibrated = true;
                     s.component("Метан")->curveType = 2;
                     return s;
                 },
                 "Тип градуировочной кривой метана в хроматограмме chrom01.chr не поддерживается при сложении "
                 "площадей метана"});
    // The reload finds a coefficient pair the method cannot hold: the merge fails instead
    // of keeping the summed area with the station's concentration.
    v.push_back({"methane recomputation that cannot read its calibration", ControlKind::Accuracy,
                 [] {
                     CalcSetSpec s = CalcSetSpec::accuracy();
                     s.addSecondMethane(3, 40);
                     s.component("Метан")->coefSet = 2;
                     return s;
                 },
                 "Ошибка чтения файла хроматограммы chrom01.chr"});
    return v;
}

// Each case gets its own folder, context and message box. The program is shared, so expectSlotFree
// also checks that no refusal leaves a file in the slots.
TEST_F(CalcLoad, EachRefusalGivesItsMessageInAnErrorBox) {
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir caseDir;
        const testsupport::CalcSet set = CalcSetBuilder(c.spec()).write(caseDir.path());
        program.Reference = set.reference;
        RecordingMessageBox caseBox;
        CALC_CONTEXT caseContext;

        EXPECT_FALSE(LoadCalcChromatograms(program, caseContext, c.mode, set.sources, caseBox));
        EXPECT_EQ(program.LastErrorText, c.message);
        ASSERT_EQ(caseBox.shown.size(), 1u);
        EXPECT_EQ(caseBox.shown[0].text, c.message);
        EXPECT_EQ(caseBox.shown[0].caption, "Ошибка");
        EXPECT_EQ(caseBox.shown[0].icon, MessageIcon::Error);
        expectSlotFree();
    }
}

TEST_F(CalcLoad, AutomaticModeShowsNothingAndASuccessClearsTheLastError) {
    program.AutoMode = true;
    // In automatic mode the refusal sets LastErrorText but shows no box. Chromatogram 0's record,
    // loaded before chromatogram 1 failed, is kept.
    EXPECT_FALSE(load(measurementWith(1, CalcFault::NotVolumePpm), ControlKind::Measurement));
    EXPECT_EQ(program.LastErrorText, "Размерность концентраций компонентов в хроматограмме chrom02.chr не обьем. ppm");
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(context.CompRecords.size(), 1u) << "records loaded before the failure stay";

    EXPECT_TRUE(load(CalcSetSpec::measurement(3), ControlKind::Measurement));
    EXPECT_TRUE(program.LastErrorText.empty());
}

// An empty source list is refused before any file is read.
TEST_F(CalcLoad, NoChromatogramsIsRefused) {
    EXPECT_FALSE(LoadCalcChromatograms(program, context, ControlKind::Measurement, CalcSources{}, box));
    EXPECT_EQ(program.LastErrorText, "Не выбраны хроматограммы для расчета");
    EXPECT_EQ(box.shown.size(), 1u);
}

// Entry t of record r gets area 100t + r and concentration t + 0.25r. For example, entry 5 of
// record 2 must read 502 and 5.5 after its peaks are put back in the first chromatogram's order.
TEST_F(CalcLoad, ShuffledEntriesTakeTheOrderOfTheFirstChromatogramWithTheirValues) {
    CalcSetSpec spec = CalcSetSpec::measurement(3);
    spec.shufflePeaks = true;
    for (std::size_t t = 0; t < spec.components.size(); ++t) {
        auto& c = spec.components[t];
        for (int r = 0; r < 3; ++r) {
            c.areas.push_back(100.0 * static_cast<double>(t) + r);
            c.concs.push_back(static_cast<double>(t) + 0.25 * r);
        }
    }
    spec.components[kCO].calibrated = true;
    spec.components[kCO].pointValues = {1, 2, 3};
    // Chromatogram 1 writes its names in capitals: the comparison ignores case.
    spec.adjust = [](int i, testsupport::MethodSpec& m, testsupport::ChromSpec&) {
        if (i == 1) m.components[kH2].name = "ВОДОРОД";
    };
    // Checks that the builder really moved chromatogram 1's peaks, or the test would prove
    // nothing.
    ASSERT_TRUE(CalcSetBuilder(spec).chromSpec(1).peaks[0].methodComp != 0) << "the peaks are shuffled";

    ASSERT_TRUE(load(spec, ControlKind::Measurement)) << program.LastErrorText;
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const CALC_COMP_RECORD& rec = record(r);
        EXPECT_EQ(rec.MethanePeak, kCH4);
        for (std::size_t e = 0; e < 7; ++e) {
            EXPECT_EQ(rec.TableIndex[e], static_cast<std::int32_t>(e));
            EXPECT_EQ(rec.Area[e], 100.0 * static_cast<double>(e) + static_cast<double>(r));
            EXPECT_EQ(rec.Conc[e], static_cast<double>(e) + 0.25 * static_cast<double>(r));
        }
        // Points {1, 2, 3} give PointValue 3, the third stored point.
        EXPECT_EQ(rec.PointValue[kCO], 3);
        EXPECT_EQ(rec.CompNames[kH2], r == 1 ? "ВОДОРОД" : "Водород");
    }
}

// The calibration set yields 12 records. Hydrogen's points {7, 8, 9, 10} give 9. Oxygen with two
// points, and nitrogen on a channel that is not calibrated, give 0. Record 11 holds mixture 3's
// values, so carbon monoxide's point there equals its area, 1500 × 0.5 = 750, while record 0 holds
// 1500 × 1.5.
TEST_F(CalcLoad, PointValueIsTheThirdStoredPointOfACalibratedChannel) {
    CalcSetSpec spec = CalcSetSpec::calibration();
    spec.component("Водород")->pointValues = {7, 8, 9, 10};
    spec.component("Кислород")->pointValues = {7, 8};  // two points: none taken
    spec.component("Азот")->calibrated = false;        // points, but the channel is not calibrated
    ASSERT_TRUE(load(spec, ControlKind::Calibration)) << program.LastErrorText;
    ASSERT_EQ(context.CompRecords.size(), 12u);
    const CALC_COMP_RECORD& rec = record(11);
    EXPECT_EQ(rec.PointValue[kH2], 9);
    EXPECT_EQ(rec.PointValue[2], 0);
    EXPECT_EQ(rec.PointValue[3], 0);
    EXPECT_EQ(rec.PointValue[kCO], 1500 * 0.5) << "mixture 3's point";
    EXPECT_EQ(record(0).Area[kCO], 1500 * 1.5);
    EXPECT_EQ(record(11).Area[kCO], 1500 * 0.5);
}

TEST_F(CalcLoad, OxygenWithoutMixture1IsNoComplaint) {
    CalcSetSpec spec = CalcSetSpec::calibration();
    // Oxygen and nitrogen have no concentration in mixture 1 of the default set, and the load must
    // still succeed.
    ASSERT_EQ(spec.mixConc[0][2], 0);
    ASSERT_EQ(spec.mixConc[0][3], 0);
    EXPECT_TRUE(load(spec, ControlKind::Calibration)) << program.LastErrorText;
}

// The reference synonym is 30 characters long, but only its first 24 are compared with the
// method's name. The context keeps the 24-character form, and a method name carrying all 30 no
// longer matches.
TEST_F(CalcLoad, ASynonymIsComparedByItsFirst24Characters) {
    const std::string line = "Оксид углерода (II) газ.";  // 24 characters
    CalcSetSpec spec = CalcSetSpec::measurement(2);
    spec.synonyms[kCO] = line + "123456";  // the reference line holds 30
    spec.component("Оксид углерода")->name = line;
    ASSERT_TRUE(load(spec, ControlKind::Measurement)) << program.LastErrorText;
    EXPECT_EQ(context.Synonyms[kCO], line);
    EXPECT_EQ(context.TableIndex[kCO], kCO);

    spec.component(line)->name = line + "123456";
    EXPECT_FALSE(load(spec, ControlKind::Measurement));
    EXPECT_EQ(program.LastErrorText, "Отсутствуют в справочных данных компоненты : " + line + "123456");
}

// The methane search compares names with the synonym exactly, so "CH4" is found and "ch4" is not.
TEST_F(CalcLoad, MethaneIsFoundByItsSynonymExactly) {
    CalcSetSpec spec = CalcSetSpec::measurement(1);
    spec.component("Метан")->name = "CH4";
    ASSERT_TRUE(load(spec, ControlKind::Measurement)) << program.LastErrorText;
    EXPECT_EQ(record(0).MethanePeak, kCH4);

    spec.component("CH4")->name = "ch4";  // the methane search is case-sensitive
    EXPECT_FALSE(load(spec, ControlKind::Measurement));
    EXPECT_EQ(program.LastErrorText, "В методе хроматограммы chrom01.chr не найден метан");
}

// Methane as method components 0 and 3 (channels 2 and 3), calibration mode: both entries
// stay and carry the summed area.
TEST_F(CalcLoad, CalibrationGivesBothMethaneEntriesTheSummedArea) {
    CalcSetSpec spec = CalcSetSpec::calibration();
    std::vector<testsupport::CalcComponentSpec> comps;
    testsupport::CalcComponentSpec second = *spec.component("Метан");
    second.channel = 3;
    second.areas.clear();
    second.area = 40;
    comps = {*spec.component("Метан"), *spec.component("Водород"), *spec.component("Азот"), second,
             *spec.component("Оксид углерода")};
    spec.components = comps;
    ASSERT_TRUE(load(spec, ControlKind::Calibration)) << program.LastErrorText;
    for (std::size_t r = 0; r < 12; ++r) {
        SCOPED_TRACE(r);
        const CALC_COMP_RECORD& rec = record(r);
        EXPECT_EQ(rec.PeakCount, 5);
        EXPECT_EQ(rec.MethanePeak, 0);
        EXPECT_EQ(rec.MethanePeak2, 3);
        const double sum = comps[0].areaOf(static_cast<int>(r)) + 40;
        EXPECT_EQ(rec.Area[0], sum);
        EXPECT_EQ(rec.Area[3], sum);
        EXPECT_EQ(rec.Conc[0], comps[0].conc) << "the station's concentration stays";
    }
    EXPECT_EQ(context.TableIndex[3], kCH4);
}

// The second methane entry before carbon monoxide and dioxide: merged away, every later entry
// keeps its own table index, and the concentration is computed again from the summed area.
struct MergeCase {
    const char* what;
    bool calibrated;
    int curveType;
    int coefSet;
    double slope, intercept, factor;
    // The summed area is the first methane's 1400 plus the 40 given to addSecondMethane. Traced
    // per case: 1440 × 0.25 = 360; (360 + 10) × 2 = 740; 360 − 1000 is negative and becomes 0; an
    // uncalibrated channel gives 1440 × 0.5 = 720.
    double expected;  // for the summed area 1440
};

TEST_F(CalcLoad, MeasurementAndAccuracyMergeTheSecondMethaneEntry) {
    const MergeCase cases[] = {
        {.what = "linear through zero",
         .calibrated = true,
         .curveType = 0,
         .coefSet = 0,
         .slope = 0.25,
         .intercept = 0,
         .factor = 0,
         .expected = 360},
        {.what = "linear with intercept, factor",
         .calibrated = true,
         .curveType = 1,
         .coefSet = 1,
         .slope = 0.25,
         .intercept = 10,
         .factor = 2,
         .expected = 740},
        {.what = "negative result becomes 0",
         .calibrated = true,
         .curveType = 1,
         .coefSet = 0,
         .slope = 0.25,
         .intercept = -1000,
         .factor = 1,
         .expected = 0},
        {.what = "channel not calibrated: the area times the factor",
         .calibrated = false,
         .curveType = 0,
         .coefSet = 0,
         .slope = 0,
         .intercept = 0,
         .factor = 0.5,
         .expected = 720},
    };
    for (const CalculationKind mode : {ControlKind::Measurement, ControlKind::Accuracy}) {
        for (const MergeCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == ControlKind::Accuracy ? " (accuracy)" : " (measurement)"));
            CalcSetSpec spec = mode == ControlKind::Accuracy ? CalcSetSpec::accuracy() : CalcSetSpec::measurement(3);
            auto& ch4 = *spec.component("Метан");
            ch4.calibrated = c.calibrated;
            ch4.curveType = c.curveType;
            ch4.coefSet = c.coefSet;
            ch4.slope = c.slope;
            ch4.intercept = c.intercept;
            ch4.factor = c.factor;
            spec.addSecondMethane(3, 40);
            // Puts carbon monoxide and dioxide after the second methane, so the merge must shift
            // both down one place.
            std::swap(spec.components[5], spec.components[7]);  // ..., CH4, CH4(3), CO2, CO
            std::swap(spec.components[6], spec.components[7]);  // ..., CH4, CH4(3), CO, CO2

            testsupport::TempDir caseDir;
            const testsupport::CalcSet set = CalcSetBuilder(spec).write(caseDir.path());
            program.Reference = set.reference;
            CALC_CONTEXT ctx;
            ASSERT_TRUE(LoadCalcChromatograms(program, ctx, mode, set.sources, box)) << program.LastErrorText;
            expectSlotFree();
            for (std::size_t e = 0; e < 7; ++e)
                EXPECT_EQ(ctx.TableIndex[e], static_cast<std::int32_t>(e));
            EXPECT_EQ(ctx.TableIndex[7], -1);
            for (const CALC_COMP_RECORD& rec : ctx.CompRecords) {
                EXPECT_EQ(rec.PeakCount, 7);
                EXPECT_EQ(rec.MethanePeak, kCH4);
                EXPECT_EQ(rec.MethanePeak2, -1);
                // After the merge the record holds seven entries, with the summed area on the
                // first methane entry.
                EXPECT_EQ(rec.Area[kCH4], 1440);
                EXPECT_EQ(rec.Conc[kCH4], c.expected);
                for (std::size_t e = 0; e < 7; ++e)
                    EXPECT_EQ(rec.TableIndex[e], static_cast<std::int32_t>(e));
                EXPECT_EQ(rec.CompNames[kCO], "Оксид углерода");
                EXPECT_EQ(rec.Area[kCO], 1500);
                // Carbon dioxide keeps its own area, 1600, after the shift.
                EXPECT_EQ(rec.Area[6], 1600);
            }
        }
    }
}

// A chromatogram listing its second methane peak before its first one: after the alignment
// the methane entries stand where the first chromatogram has them, and each record merges
// its own areas.
TEST_F(CalcLoad, MethaneEntriesOfSwappedChannelsAreMergedWithTheirOwnData) {
    // Chromatogram 1 lists its second methane peak first. Record 1 still sums its own areas, 1000
    // + 60 = 1060, and its concentration is 0 because the channel is uncalibrated and the factor
    // is 0.
    CalcSetSpec spec = CalcSetSpec::measurement(2);
    spec.addSecondMethane(3, 40);
    spec.component("Метан")->areas = {1400, 1000};
    spec.components.back().areas = {40, 60};
    spec.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& f) {
        if (i == 1) std::swap(f.peaks[kCH4], f.peaks[7]);
    };
    ASSERT_TRUE(load(spec, ControlKind::Measurement)) << program.LastErrorText;
    EXPECT_EQ(record(0).Area[kCH4], 1440);
    EXPECT_EQ(record(1).Area[kCH4], 1060);
    EXPECT_EQ(record(1).Conc[kCH4], 0) << "uncalibrated, factor 0";
    EXPECT_EQ(record(1).PeakCount, 7);
    for (std::size_t e = 0; e < 7; ++e)
        EXPECT_EQ(record(1).TableIndex[e], static_cast<std::int32_t>(e));
}

// One chromatogram measures methane on two channels, the other on one: after the merge the
// records no longer line up, so the load is refused instead of evaluating shifted entries.
TEST_F(CalcLoad, MethaneOnTwoChannelsInOnlySomeChromatogramsIsRefused) {
    CalcSetSpec spec = CalcSetSpec::measurement(2);
    spec.addSecondMethane(3, 40);
    // The second one names its second methane by the synonym in other letters: the same
    // component for the composition, which ignores case, but not methane for the search.
    spec.synonyms[kCH4] = "CH4";
    // The composition check ignores case, so "ch4" counts as methane there. The methane search
    // does not, so only chromatogram 0 merges, leaving 7 entries against 8.
    spec.adjust = [](int i, testsupport::MethodSpec& m, testsupport::ChromSpec&) {
        if (i == 1) m.components[7].name = "ch4";
    };
    EXPECT_FALSE(load(spec, ControlKind::Measurement));
    EXPECT_EQ(program.LastErrorText, "Неоднородный компонентный состав в хроматограммах");
}

// Calls the composition check directly: records of 2 and 3 entries are refused.
TEST(CalcChecks, CompositionRefusesRecordsOfDifferentEntryCounts) {
    CALC_CONTEXT context;
    context.CompRecords.resize(2);
    context.CompRecords[0].PeakCount = 2;
    context.CompRecords[1].PeakCount = 3;
    std::string error;
    EXPECT_FALSE(CheckComposition(context, error));
    EXPECT_EQ(error, "Неоднородный компонентный состав в хроматограммах");
}

// Record 1 has one neon fewer and an unknown entry (-1). The alignment must still stop, report
// neon, and not loop or read out of range.
TEST(CalcChecks, AlignmentEndsWhateverTheRecordsHold) {
    CALC_CONTEXT context;
    context.CompRecords.resize(2);
    for (CALC_COMP_RECORD& r : context.CompRecords)
        r.PeakCount = 3;
    context.CompRecords[0].CompNames = {"Неон", "Неон", "Азот"};
    context.TableIndex[0] = context.TableIndex[1] = 0;
    context.TableIndex[2] = 3;
    context.CompRecords[1].TableIndex = {3, -1, 0};  // one neon fewer, an unknown entry
    std::string error;
    EXPECT_FALSE(AlignEntries(context, error));
    EXPECT_EQ(error, "Неоднородный компонентный состав: Неон");
}

// Each create replaces the slot's context with a fresh one, with no records and a table index
// starting at -1, and returns it. Free leaves the slot empty.
TEST(CalcContextSlot, CreateMakesAFreshCurrentContextAndFreeDropsIt) {
    std::unique_ptr<CALC_CONTEXT> slot;
    CALC_CONTEXT& first = CreateCalcContext(slot);
    first.CompRecords.resize(2);
    EXPECT_EQ(slot.get(), &first);
    CALC_CONTEXT& second = CreateCalcContext(slot);
    EXPECT_TRUE(second.CompRecords.empty());
    EXPECT_EQ(second.TableIndex[0], -1);
    EXPECT_EQ(slot.get(), &second);
    FreeCalcContext(slot);
    EXPECT_EQ(slot, nullptr);
}

TEST(CalcSourcesAutomatic, TakesTheGivenChromatogramAndItsParallelsByNumChrom) {
    const std::array<std::string, 3> paths = {"/c/a.chr3", "/c/b.chr", "/c/c.chr"};
    const struct {
        std::uint8_t numChrom;
        std::size_t count;
    } cases[] = {{0, 3}, {1, 2}, {2, 1}, {7, 3}};
    for (const auto& c : cases) {
        const CalcSources s = automaticCalcSources(paths, c.numChrom);
        ASSERT_EQ(s.count(), c.count) << int(c.numChrom);
        EXPECT_EQ(s.paths[0], "/c/a.chr3");
    }
}

}  // namespace
