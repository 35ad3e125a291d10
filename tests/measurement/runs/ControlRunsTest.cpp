// The three control runs on builder-made chromatogram sets read through the real file
// formats: the result lines and their flags, the report streams, the outcomes, and in
// automatic mode the reports written back into the chromatograms.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/Evaluation.h"
#include "measurement/core/calc/ReportNumber.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/reports/ChromImageReport.h"
#include "measurement/core/runs/ControlRuns.h"
#include "measurement/core/runs/ManualCalcSources.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::RecordingMessageBox;

namespace {

// Component positions in the builder's spec; they also serve as row positions in the result lists
// and flag arrays, with neon as row 0.
constexpr std::size_t kNe = 0, kH2 = 1;

// Every component in its range with equal parallels.
CalcSetSpec positiveMeasurement(int count) {
    // The builder's measurement set has count parallels, and each is written as its own
    // chromatogram file.
    CalcSetSpec spec = CalcSetSpec::measurement(count);
    spec.components[kNe].conc = 20;  // the table's neon range starts at 5
    return spec;
}

// Expected list lines go through the same number formatting as the reports, so strings compare
// exactly. The default of four digits matches the value columns, and two digits is used for the
// uncertainty.
std::string num(double v, int digits = 4) { return FormatReportNumber(digits, v); }

// Reads the stream's header block. EXPECT rather than ASSERT lets a failed read be reported while
// the test goes on with a default-built block.
template <typename Block>
Block blockOf(const ReportStream& s) {
    Block b;
    EXPECT_TRUE(s.readBlock(b));
    return b;
}

// Reads stored row i of the stream; a failed read is reported and a default-built row returned.
template <typename Row>
Row rowOf(const ReportStream& s, std::size_t i) {
    Row r;
    EXPECT_TRUE(s.readRow(i, r));
    return r;
}

// Reads the whole file with an upper bound of 1 << 26 bytes passed to the reader. On failure the
// path is printed and the vector may be empty, so byte comparisons then fail visibly.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::readWholeFile(path, bytes, std::size_t{1} << 26)) << path;
    return bytes;
}

// Members are constructed in declaration order, so the fixed clock and locale exist before the
// program context. The constructor body then wires the tools to the fixture's own message box,
// folder lists and result lists.
class ControlRuns : public ::testing::Test {
protected:
    // CreateWorkObjects must come first: StateImage is dereferenced right after it, and the first
    // test shows the runs throw without these objects. The folder lists are built on the state
    // only after its defaults are set.
    ControlRuns() : clock(testsupport::dayCountOf(2025, 12, 17, 14, 0)) {
        CreateWorkObjects(program);
        program.StateImage->setDefaults();
        folders = std::make_unique<ChromFolderLists>(*program.StateImage);
        tools.messages = &box;
        tools.chromLists = folders.get();
        tools.resultLists = &results;
    }

    StateImage& state() { return *program.StateImage; }

    // Writes the set into the temporary folder and makes its reference the program's reference, so
    // every run compares against what the builder wrote.
    testsupport::CalcSet write(const CalcSetSpec& spec) {
        testsupport::CalcSet set = CalcSetBuilder(spec).write(dir.path());
        program.Reference = set.reference;
        return set;
    }

    // Lists the set's folder in the list and selects the given chromatograms, as the
    // calculate command remembers them.
    void select(SelectionList which, const std::vector<std::string>& paths) {
        // Grad2 maps to mixture 1 and Grad3 to mixture 2. Every other list, including Calc and
        // Accuracy, uses 0. The kind is Measurement for Calc, Accuracy for Accuracy, and
        // Calibration for the three mixture lists.
        const int mixture = which == SelectionList::Grad2 ? 1 : which == SelectionList::Grad3 ? 2 : 0;
        const CalculationKind kind = which == SelectionList::Calc       ? ControlKind::Measurement
                                     : which == SelectionList::Accuracy ? ControlKind::Accuracy
                                                                        : ControlKind::Calibration;
        // The state must name the folder for this list before the scan, the way the calculate
        // command would have stored it.
        switch (which) {
            case SelectionList::Calc: state().setCalcFolder(dir.path()); break;
            case SelectionList::Accuracy: state().setAccuracyFolder(dir.path()); break;
            default: state().setGradFolder(mixture, dir.path()); break;
        }
        // The scan fills the list from the folder's current files, so anything written or removed
        // later is not seen by it.
        folders->ScanChromFolder(dir.path(), kind, mixture);
        ChromList& list = folders->list(which);
        // k is the selection slot; each given path takes the next slot in order.
        int k = 0;
        for (const std::string& path : paths) {
            // A file the scan did not list is remembered at a position the list does not have.
            std::int32_t at = 99;
            // Matching is by file name only; if two lines share a name, the last one wins.
            for (std::size_t pos = 0; pos < list.lineCount(); ++pos)
                if (list.line(pos).fileName == base::fileNameOf(path)) at = static_cast<std::int32_t>(pos);
            state().setSelected(which, k++, at);
        }
        // The count covers every given path, including ones stored at the unlisted position 99, so
        // the run sees them as selected.
        state().setSelCount(which, k);
    }

    testsupport::CalcSet selectMeasurement(const CalcSetSpec& spec) {
        testsupport::CalcSet set = write(spec);
        select(SelectionList::Calc, set.sources.paths);
        return set;
    }

    // Paths come in mixture order, four per mixture: m = 1 selects [4, 8) into Grad2 and m = 2
    // selects [8, 12) into Grad3.
    testsupport::CalcSet selectCalibration(const CalcSetSpec& spec) {
        testsupport::CalcSet set = write(spec);
        const SelectionList lists[] = {SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3};
        for (std::size_t m = 0; m < 3; ++m)
            select(lists[m], {set.sources.paths.begin() + static_cast<std::ptrdiff_t>(4 * m),
                              set.sources.paths.begin() + static_cast<std::ptrdiff_t>(4 * m + 4)});
        return set;
    }

    testsupport::CalcSet selectAccuracy(const CalcSetSpec& spec) {
        testsupport::CalcSet set = write(spec);
        select(SelectionList::Accuracy, set.sources.paths);
        return set;
    }

    // A reference dynamic_cast throws std::bad_cast if the list for this kind is not a
    // ResultListModel.
    const ResultListModel& model(CalculationKind kind) {
        return dynamic_cast<const ResultListModel&>(results.list(kind));
    }
    // The streams live in program.ReportStreams, so these accessors are valid only after
    // CreateWorkObjects.
    const ReportStream& calcStream() const { return program.ReportStreams->CalcReportStream; }
    const ReportStream& gradStream() const { return program.ReportStreams->GradReportStream; }
    const ReportStream& accuracyStream() const { return program.ReportStreams->AccuracyReportStream; }

    testsupport::FixedClockAndLocale clock;
    testsupport::TempDir dir;
    ProgramContext program;
    std::unique_ptr<ChromFolderLists> folders;
    ResultLists results;
    RecordingMessageBox box;
    ControlRunTools tools;
};

}  // namespace

// Without work objects each run throws std::logic_error and leaves both the report streams and the
// calculation context unset.
TEST(ControlRunObjects, AMissingRunTimeObjectIsABrokenPreconditionNotMadeOnDemand) {
    ProgramContext program;  // CreateWorkObjects was not run
    const ControlRunTools tools;
    EXPECT_THROW(RunMeasurementControl(program, tools), std::logic_error);
    EXPECT_THROW(RunCalibrationControl(program, tools), std::logic_error);
    EXPECT_THROW(RunAccuracyControl(program, tools), std::logic_error);
    EXPECT_FALSE(program.ReportStreams);
    EXPECT_FALSE(program.CalcContext);
}

TEST(UncertaintyText, PrefixesAComputedValueAndKeepsANotComputedOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0.05", "±0.05"},
        {" -", " -"},
        {"1 -2", "1 -2"},                      // any " -" keeps the text as it is
        {"12345678901234", "±1234567890123"},  // 14 characters: the first 13 follow the sign
        {"1234567890123", "±1234567890123"},
        {"", "±"},
    };
    // Each failing case prints its input, so the case in the table can be found.
    for (const auto& c : cases)
        EXPECT_EQ(uncertaintyText(c.in), c.out) << c.in;
}

TEST_F(ControlRuns, AMeasurementOfThreeParallelsWithinTheNormsIsPositive) {
    const CalcSetSpec spec = positiveMeasurement(3);
    const testsupport::CalcSet set = selectMeasurement(spec);
    state().setCommentCalc("Партия 12");
    state().setBeginDataCalc(false);
    // A byte snapshot of every source is taken before the run, so the test can prove that manual
    // mode leaves the chromatograms unchanged.
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const std::string& p : set.sources.paths)
        before[p] = fileBytes(p);

    // In these tests 2 is a positive outcome, 1 a negative one and 0 a refused or failed run.
    EXPECT_EQ(RunMeasurementControl(program, tools), 2);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(program.CalcContext, nullptr) << "the context is freed";

    // An empty string from validate is what a well-formed stream returns.
    ASSERT_EQ(calcStream().validate(), "");
    const auto block = blockOf<INFORM_REPORT_CALC>(calcStream());
    EXPECT_EQ(block.VersionProgram, "1.2.0.3");
    EXPECT_EQ(block.Comment, "Партия 12");
    EXPECT_EQ(block.Operator, "Иванова А.С.");
    EXPECT_EQ(block.ChromCount, 3);
    EXPECT_FALSE(block.PrintSourceData);
    EXPECT_EQ(block.SampleLine, "Проба: Гелий марки 6.0");
    EXPECT_EQ(block.ResultText, evaluation_texts::kMeasurementGood);
    EXPECT_EQ(block.ResultDetails, "");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.ChromFileNames[i], set.sources.paths[i]);
        // A fresh builder for the same spec yields the same chromatogram specs, so their analysis
        // dates are the expected ones.
        EXPECT_EQ(block.ChromDates[i], CalcSetBuilder(spec).chromSpec(static_cast<int>(i)).analysisDate);
    }

    // One row per component, seven in all, both in the stored stream and in the list.
    ASSERT_EQ(block.RowCount, 7);
    const ResultListModel& list = model(ControlKind::Measurement);
    ASSERT_EQ(list.lineCount(), 7u);
    // Neon: mean 20, uncertainty 20 %, divergence 0 against the norm 5 %.
    EXPECT_EQ(list.line(0), " Неон; " + num(20) + "; ±" + num(20, 2) + "; " + num(0) + "; " + num(5));
    for (std::size_t i = 0; i < 7; ++i) {
        const auto row = rowOf<INFORM_CALC_ROW>(calcStream(), i);
        EXPECT_TRUE(base::startsWith(row.ExpandError, "±")) << "the stored row carries the sign the list shows";
        // The list line is rebuilt from the stored row, so the list and the report cannot
        // disagree.
        EXPECT_EQ(list.line(i), calcResultLine(row));
        EXPECT_EQ(results.CalcConcFlags[i], 0);
        EXPECT_EQ(results.CalcDivFlags[i], 0);
    }
    for (const std::string& p : set.sources.paths)
        EXPECT_EQ(fileBytes(p), before[p]) << "manual runs write nothing";
}

TEST_F(ControlRuns, MeasurementOutcomes) {
    struct Case {
        const char* what;
        int count;
        bool calcMVI;
        std::function<void(CalcSetSpec&)> change;
        int result;
        std::size_t flaggedRow;  // 99: none
        bool concFlag, divFlag;
    } cases[] = {
        {.what = "one component out of range, CalcMVI cleared",
         .count = 3,
         .calcMVI = false,
         .change = [](CalcSetSpec& s) { s.components[kNe].conc = 2; },
         .result = 1,
         .flaggedRow = kNe,
         .concFlag = true,
         .divFlag = false},
        {.what = "hydrogen diverging beyond its norm",
         .count = 3,
         .calcMVI = true,
         .change =
             [](CalcSetSpec& s) {
                 // The three parallels spread from 3.0 to 3.5 to 4.0 around a mean of 3.5. Only
                 // the divergence flag is expected, because the concentration itself stays in
                 // range.
                 s.components[kH2].concs = {3.0, 3.5, 4.0};
             },
         .result = 1,
         .flaggedRow = kH2,
         .concFlag = false,
         .divFlag = true},
        {.what = "two parallels are not checked",
         .count = 2,
         .calcMVI = true,
         .change = [](CalcSetSpec& s) { s.components[kNe].conc = 2; },
         .result = 2,
         .flaggedRow = 99,
         .concFlag = false,
         .divFlag = false},
        {.what = "one chromatogram is not checked",
         .count = 1,
         .calcMVI = true,
         .change = [](CalcSetSpec& s) { s.components[kNe].conc = 2; },
         .result = 2,
         .flaggedRow = 99,
         .concFlag = false,
         .divFlag = false},
    };
    // Each case rewrites and reselects its own set. The folder is emptied at the end so the next
    // scan lists only that case's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalcSetSpec spec = positiveMeasurement(c.count);
        c.change(spec);
        // NumChrom is 3 minus the parallel count: 0 for three parallels, 1 for two and 2 for one.
        // The automatic fixture uses the same mapping.
        state().setNumChrom(static_cast<std::uint8_t>(3 - c.count));
        state().setCalcMVI(c.calcMVI);
        selectMeasurement(spec);

        EXPECT_EQ(RunMeasurementControl(program, tools), c.result);
        const auto block = blockOf<INFORM_REPORT_CALC>(calcStream());
        EXPECT_EQ(block.ChromCount, c.count);
        const ResultListModel& list = model(ControlKind::Measurement);
        ASSERT_EQ(list.lineCount(), 7u);
        for (std::size_t i = 0; i < 7; ++i) {
            // The flags compare against a bool. Only the flagged row of a flagged kind is 1; every
            // other entry is 0.
            EXPECT_EQ(results.CalcConcFlags[i], i == c.flaggedRow && c.concFlag) << i;
            EXPECT_EQ(results.CalcDivFlags[i], i == c.flaggedRow && c.divFlag) << i;
            // Column 1 is marked failed only for a concentration flag; a divergence flag alone
            // leaves it clear.
            EXPECT_EQ(results.columnFailed(ControlKind::Measurement, i, 1), i == c.flaggedRow && c.concFlag);
        }
        // Neon at 2 is below its range. It is flagged only with three parallels and CalcMVI
        // cleared, yet its row is uncomputed in every case that reaches here.
        if (c.count < 3 || c.concFlag) {
            // Not computed: listed and kept without the sign.
            const auto row = rowOf<INFORM_CALC_ROW>(calcStream(), kNe);
            EXPECT_EQ(row.ExpandError, " -");
            EXPECT_EQ(list.line(kNe), " Неон; " + num(2) + ";  -;  -;  -");
        }
        // Emptying the folder keeps the next case's scan from listing this case's files.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
    }
}

TEST_F(ControlRuns, AFailedLoadEmptiesTheListAndKeepsTheLastReport) {
    selectMeasurement(positiveMeasurement(3));
    // The first run leaves a positive report whose bytes the failed run must not overwrite.
    ASSERT_EQ(RunMeasurementControl(program, tools), 2);
    const std::vector<std::uint8_t> kept = calcStream().bytes();

    CalcSetSpec broken = positiveMeasurement(3);
    // Fault index 1 damages the second file, so the error text names chrom02.chr.
    broken.faults.push_back({1, testsupport::CalcFault::NotVolumePpm});
    selectMeasurement(broken);
    EXPECT_EQ(RunMeasurementControl(program, tools), 0);
    EXPECT_EQ(program.LastErrorText, "Размерность концентраций компонентов в хроматограмме chrom02.chr не обьем. ppm");
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].caption, "Ошибка");
    // The list is emptied on a failed load, even though the stream keeps the earlier report.
    EXPECT_EQ(model(ControlKind::Measurement).lineCount(), 0u);
    EXPECT_EQ(calcStream().bytes(), kept);
    EXPECT_EQ(program.CalcContext, nullptr);
}

// A measurement takes three chromatograms here, because NumChrom keeps its default of 0.
TEST_F(ControlRuns, ASelectionOfAnotherSizeThanTheMeasurementTakesIsRefused) {
    const testsupport::CalcSet set = write(positiveMeasurement(3));
    const struct {
        const char* what;
        std::vector<std::string> paths;
        std::int32_t stalePosition;  // -1: none
    } cases[] = {
        {"two of three", {set.sources.paths[0], set.sources.paths[1]}, -1},
        {"a remembered position beyond the listed lines", {set.sources.paths[0], set.sources.paths[1]}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.shown.clear();
        select(SelectionList::Calc, c.paths);
        // A third slot pointing at position 3 makes the count match. The scan listed only
        // positions 0 to 2, so the run still refuses the selection.
        if (c.stalePosition >= 0) {
            state().setSelected(SelectionList::Calc, 2, c.stalePosition);
            state().setSelCount(SelectionList::Calc, 3);
        }
        EXPECT_EQ(RunMeasurementControl(program, tools), 0);
        EXPECT_EQ(program.LastErrorText, "Не выбраны хроматограммы для расчета");
        ASSERT_EQ(box.shown.size(), 1u);
        // No run has succeeded in this test, so the stream stays empty after each refusal.
        EXPECT_TRUE(calcStream().empty());
    }
}

TEST_F(ControlRuns, ManualSourcesFollowTheRememberedPositionsOfEachList) {
    const testsupport::CalcSet set = selectCalibration(CalcSetSpec::calibration());
    // Remembered positions resolve back to the written paths in mixture order, four per mixture.
    // Nothing was selected for accuracy, so that kind yields no paths.
    const CalcSources sources = manualCalcSources(state(), *folders, ControlKind::Calibration);
    EXPECT_EQ(sources.paths, set.sources.paths);
    EXPECT_EQ(sources.mixtureCounts, (std::array<std::int32_t, 3>{4, 4, 4}));
    EXPECT_TRUE(manualCalcSources(state(), *folders, ControlKind::Accuracy).paths.empty());
}

TEST_F(ControlRuns, ACalibrationWithinTheNormsIsPositive) {
    const testsupport::CalcSet set = selectCalibration(CalcSetSpec::calibration());
    state().setCommentGrad("Градуировка 3");

    EXPECT_EQ(RunCalibrationControl(program, tools), 2);
    ASSERT_EQ(gradStream().validate(), "");
    const auto block = blockOf<INFORM_REPORT_GRAD>(gradStream());
    EXPECT_EQ(block.VersionProgram, "1.2.0.3");
    EXPECT_EQ(block.Comment, "Градуировка 3");
    EXPECT_EQ(block.Operator, "Иванова А.С.");
    EXPECT_EQ(block.ResultText, evaluation_texts::kCalibrationGood);
    // Block slot [k][i] holds chromatogram 4k + i; for example, mixture 2's first file is path 4.
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < 4; ++i) {
            const int chrom = static_cast<int>(4 * k + i);
            EXPECT_EQ(block.MixFileNames[k][i], set.sources.paths[4 * k + i]);
            EXPECT_EQ(block.MixDates[k][i], CalcSetBuilder(CalcSetSpec::calibration()).chromSpec(chrom).analysisDate);
        }
    }
    const ResultListModel& list = model(ControlKind::Calibration);
    ASSERT_EQ(list.lineCount(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(list.line(i), gradResultLine(rowOf<INFORM_GRAD_ROW>(gradStream(), i)));
    // Neon: base area 1000, mixtures at 1.5, 1 and 0.5 of it, no scatter, norm 1 %.
    EXPECT_EQ(list.line(0), " Неон; " + num(1500) + "; " + num(1000) + "; " + num(500) + "; " + num(0) + "; " + num(0) +
                                "; " + num(0) + "; " + num(1));
}

TEST_F(ControlRuns, ACalibrationOutsideTheNormsIsNegativeWithItsFlags) {
    CalcSetSpec spec = CalcSetSpec::calibration();
    // Areas run mixture 1 at indexes 0 to 3, mixture 2 at 4 to 7 and mixture 3 at 8 to 11.
    std::vector<double>& areas = spec.components[kH2].areas;  // mixture 1, 2, 3 in turn
    // Raising all four areas of mixture 3 by 20 % moves its mean away from the stored point, which
    // gives the area flag at [kH2][2].
    for (std::size_t i = 8; i < 12; ++i)
        areas[i] *= 1.2;  // mixture 3 off its stored point
    // Raising only one of mixture 2's four areas spreads its parallels, which gives the scatter
    // flag at [kH2][1] without an area flag there.
    areas[4] *= 1.1;      // mixture 2 scattered
    selectCalibration(spec);

    EXPECT_EQ(RunCalibrationControl(program, tools), 1);
    EXPECT_EQ(blockOf<INFORM_REPORT_GRAD>(gradStream()).ResultText, evaluation_texts::kCalibrationBad);
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(results.GradAreaFlags[i][k], i == kH2 && k == 2) << i << "," << k;
            EXPECT_EQ(results.GradSkoFlags[i][k], i == kH2 && k == 1) << i << "," << k;
        }
    }
    // The two hydrogen flags show up as failed columns 3 and 5, while column 4 stays clear.
    EXPECT_TRUE(results.columnFailed(ControlKind::Calibration, kH2, 3));
    EXPECT_TRUE(results.columnFailed(ControlKind::Calibration, kH2, 5));
    EXPECT_FALSE(results.columnFailed(ControlKind::Calibration, kH2, 4));
}

TEST_F(ControlRuns, ACalibrationThatDoesNotLoadReturnsZero) {
    const testsupport::CalcSet set = selectCalibration(CalcSetSpec::calibration());
    // Damaged after the scan listed it.
    testsupport::writeBytes(set.sources.paths[5], std::vector<std::uint8_t>(2000, 0x55));
    EXPECT_EQ(RunCalibrationControl(program, tools), 0);
    EXPECT_EQ(program.LastErrorText, "Ошибка чтения файла хроматограммы mix2_02.chr");
    // No calibration has succeeded in this test, so a failed load leaves the stream empty.
    EXPECT_TRUE(gradStream().empty());
}

TEST_F(ControlRuns, AnAccuracyControlWithinTheNorms) {
    const testsupport::CalcSet set = selectAccuracy(CalcSetSpec::accuracyWithinNorms());
    state().setCommentAccuracy("Контроль 5");

    // The accuracy run returns a bool; true means the run went through, whatever its verdict.
    EXPECT_TRUE(RunAccuracyControl(program, tools));
    ASSERT_EQ(accuracyStream().validate(), "");
    const auto block = blockOf<INFORM_REPORT_ACCURACY>(accuracyStream());
    EXPECT_EQ(block.VersionProgram, "1.2.0.3");
    EXPECT_EQ(block.Comment, "Контроль 5");
    EXPECT_EQ(block.Operator, "Иванова А.С.");
    EXPECT_TRUE(block.PrintSourceData);
    EXPECT_EQ(block.SampleLine, "Проба: Гелий марки 6.0");
    EXPECT_EQ(block.ResultText, evaluation_texts::kAccuracyGood);
    EXPECT_FALSE(block.ResultFailed);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.ChromFileNames[i], set.sources.paths[i]);
        EXPECT_EQ(block.ChromDates[i],
                  CalcSetBuilder(CalcSetSpec::accuracyWithinNorms()).chromSpec(static_cast<int>(i)).analysisDate);
    }
    const ResultListModel& list = model(ControlKind::Accuracy);
    ASSERT_EQ(list.lineCount(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list.line(i), accuracyResultLine(rowOf<INFORM_ACCURACY_ROW>(accuracyStream(), i)));
        // Both flags are zero for every row.
        EXPECT_EQ(results.AccConcFlags[i] + results.AccDivFlags[i], 0);
    }
}

TEST_F(ControlRuns, AnAccuracyControlWhereEveryComponentFailsStillRunsThrough) {
    CalcSetSpec spec = CalcSetSpec::accuracy();
    for (auto& c : spec.components)
        c.conc = 100;  // far from the control mixture, most out of range
    selectAccuracy(spec);

    // The run still returns true. The failure shows only in the block's verdict text, its
    // ResultFailed field and the per-row flags.
    EXPECT_TRUE(RunAccuracyControl(program, tools));
    const auto block = blockOf<INFORM_REPORT_ACCURACY>(accuracyStream());
    EXPECT_EQ(block.ResultText, evaluation_texts::kAccuracyBad);
    EXPECT_TRUE(block.ResultFailed);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(results.AccConcFlags[i], 1) << i;
        EXPECT_TRUE(results.columnFailed(ControlKind::Accuracy, i, 1));
    }
}

TEST_F(ControlRuns, AnAccuracyControlThatDoesNotLoadIsFalse) {
    CalcSetSpec spec = CalcSetSpec::accuracyWithinNorms();
    // Fault index 2 leaves the third file missing, so the scan does not list it and its selection
    // points at position 99.
    spec.faults.push_back({2, testsupport::CalcFault::Missing});
    selectAccuracy(spec);
    // A line placed in the list beforehand shows that the refused run empties it.
    results.LMDListBox_Accuracy().append("old");
    EXPECT_FALSE(RunAccuracyControl(program, tools));
    EXPECT_EQ(program.LastErrorText, "Не выбраны хроматограммы для расчета") << "a missing file is not listed";
    EXPECT_EQ(model(ControlKind::Accuracy).lineCount(), 0u);
}

// ---- automatic mode -------------------------------------------------------------------

namespace {

// Fails the write-back of one chromatogram and passes everything else to the real slot.
class FailingSave : public ReportChromatogram {
public:
    // Wraps a real report slot and delegates every call to it, except the save of the one path
    // named as failing.
    FailingSave(ReportChromatogram& inner, std::string failing) : inner_(inner), failing_(std::move(failing)) {}
    // Remembers the last loaded path, so the later save can tell which chromatogram it is writing.
    bool LoadChromFile(const std::string& path) override {
        loaded_ = path;
        return inner_.LoadChromFile(path);
    }
    bool ReplaceRtfBlock(std::vector<std::uint8_t> block) override { return inner_.ReplaceRtfBlock(std::move(block)); }
    void setResultStored(bool v) override { inner_.setResultStored(v); }
    void setResultNegative(bool v) override { inner_.setResultNegative(v); }
    void setPairedFileName(const std::string& name) override { inner_.setPairedFileName(name); }
    // Short-circuits for the failing path, so the inner save is never called and that file's bytes
    // stay as they were.
    bool SaveChromResult() override { return loaded_ != failing_ && inner_.SaveChromResult(); }
    void ReleaseChromFile() override { inner_.ReleaseChromFile(); }
    std::string errorString() const override { return inner_.errorString(); }

private:
    ReportChromatogram& inner_;
    std::string failing_, loaded_;
};

// The header flags, paired file name and raw report block read back from one chromatogram after a
// run.
struct WrittenChrom {
    bool stored = false, negative = false;
    std::string paired;
    std::vector<std::uint8_t> rtf;
};

}  // namespace

// Runs the same controls in automatic mode, with the chromatograms renamed to the station's names
// and the reports written back into them.
class AutomaticControlRun : public ControlRuns {
protected:
    // The station's files: each chromatogram as "*.chr3", named in the report by its ".chr" name.
    testsupport::CalcSet automatic(const CalcSetSpec& spec) {
        const testsupport::CalcSet set = write(spec);
        program.AutoMode = true;
        // CalcPaths keeps the ".chr" name the report uses, and ChromPaths adds "3". After the
        // rename only the ".chr3" file exists on disk.
        for (std::size_t i = 0; i < set.sources.paths.size(); ++i) {
            program.CalcPaths[i] = set.sources.paths[i];
            program.ChromPaths[i] = set.sources.paths[i] + "3";
            std::filesystem::rename(program.CalcPaths[i], program.ChromPaths[i]);
        }
        state().setNumChrom(static_cast<std::uint8_t>(3 - spec.chromCount));
        // The per-chromatogram specs are kept, so written() can find each file's report block from
        // the builder's layout.
        specs.clear();
        for (int i = 0; i < spec.chromCount; ++i)
            specs.push_back(CalcSetBuilder(spec).chromSpec(i));
        return set;
    }

    // What chromatogram i holds now: its header flags and its report block.
    WrittenChrom written(std::size_t i) {
        // The header flags and the block size come from loading the image, which is released
        // before the raw read.
        ChromImage image;
        EXPECT_TRUE(image.load(program.ChromPaths[i]));
        WrittenChrom w{
            image.header().resultStored(), image.header().resultNegative(), image.header().pairedFileName(), {}};
        const std::size_t size = static_cast<std::size_t>(image.header().rtfSize());
        image.release();
        const std::vector<std::uint8_t> bytes = fileBytes(program.ChromPaths[i]);
        // The block is cut out of the raw bytes at the builder's offset. If offset plus size runs
        // past the end of the file, rtf stays empty, and the tests read that as no report.
        const std::size_t at = testsupport::ChromBuilder(specs[i]).layout().rtfOffset;
        if (at + size <= bytes.size())
            w.rtf.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        return w;
    }

    std::vector<testsupport::ChromSpec> specs;
};

TEST_F(AutomaticControlRun, ThreePositiveParallelsGetTheReportAndANegativeFlagOfZero) {
    automatic(positiveMeasurement(3));
    // This line shows that automatic mode leaves the measurement list alone instead of rebuilding
    // it.
    results.LMDListBox_Comp().append("untouched");

    EXPECT_EQ(RunMeasurementControl(program, tools), 2);
    EXPECT_EQ(program.LastErrorText, "");
    EXPECT_EQ(model(ControlKind::Measurement).lines(), std::vector<std::string>{"untouched"})
        << "no list in automatic mode";
    const auto block = blockOf<INFORM_REPORT_CALC>(calcStream());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.ChromFileNames[i], program.CalcPaths[i]) << "named by the .chr name";
        EXPECT_EQ(block.ChromDates[i], specs[i].analysisDate) << "read under the station's name";
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const WrittenChrom w = written(i);
        EXPECT_TRUE(w.stored);
        EXPECT_FALSE(w.negative);
        ASSERT_FALSE(w.rtf.empty());
        // Each written block must start with the RTF header, "{\rtf".
        EXPECT_EQ(std::string(w.rtf.begin(), w.rtf.begin() + 5), "{\\rtf");
    }

    // The block as an independent reader shows it.
    const std::string rtfPath = dir.file("report.rtf");
    testsupport::writeBytes(rtfPath, written(0).rtf);
    std::vector<std::string> lines;
    for (const auto& l : testsupport::unrtfLines(rtfPath))
        lines.push_back(l.text);
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has(std::string(evaluation_texts::kMeasurementGood)));
    EXPECT_TRUE(has("Оператор: Иванова А.С."));
    EXPECT_TRUE(has("Проба: Гелий марки 6.0"));
    // The source line of the third chromatogram holds its number, its ".chr" name, its date and
    // its time, separated by tabs.
    EXPECT_TRUE(has("3\tchrom03.chr\t" + base::formatShortDate(specs[2].analysisDate) + "\t" +
                    base::formatTime(specs[2].analysisDate)));
}

TEST_F(AutomaticControlRun, ANegativeRunMarksEveryChromatogramNegative) {
    CalcSetSpec spec = positiveMeasurement(3);
    // The same spread that failed the manual run makes the automatic run negative.
    spec.components[kH2].concs = {3.0, 3.5, 4.0};
    automatic(spec);
    EXPECT_EQ(RunMeasurementControl(program, tools), 1);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(written(i).stored);
        EXPECT_TRUE(written(i).negative);
    }
}

TEST_F(AutomaticControlRun, TheFirstTwoChromatogramsArePairedAfterAnAnalysisOrWhenTheFirstWasNeverPaired) {
    const struct {
        const char* what;
        bool afterAnalysis;
        bool firstPairedBefore;
        bool paired;
    } cases[] = {
        {.what = "never paired", .afterAnalysis = false, .firstPairedBefore = false, .paired = true},
        {.what = "after an analysis", .afterAnalysis = true, .firstPairedBefore = true, .paired = true},
        {.what = "paired before, not after an analysis",
         .afterAnalysis = false,
         .firstPairedBefore = true,
         .paired = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalcSetSpec spec = positiveMeasurement(3);
        // Existing pairings are set per file. The first one is set only when the case says it was
        // paired before, and the third file's pairing must survive every case.
        spec.adjust = [&](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
            if (i == 0 && c.firstPairedBefore) file.pairedFileName = "/old/first.chr";
            if (i == 1) file.pairedFileName = "/old/second.chr";
            if (i == 2) file.pairedFileName = "/old/third.chr";
        };
        // The folder is emptied before each case because automatic() renames files, so a rerun
        // would otherwise find stale ".chr3" files.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        automatic(spec);
        program.AfterAnalysis = c.afterAnalysis;

        EXPECT_EQ(RunMeasurementControl(program, tools), 2);
        // When pairing happens, the first two files name each other by their ".chr3" paths;
        // otherwise both keep their old names.
        EXPECT_EQ(written(0).paired, c.paired ? program.ChromPaths[1] : "/old/first.chr");
        EXPECT_EQ(written(1).paired, c.paired ? program.ChromPaths[0] : "/old/second.chr");
        EXPECT_EQ(written(2).paired, "/old/third.chr");
    }
}

TEST_F(AutomaticControlRun, AFailedWriteTurnsTheResultIntoZeroAndLeavesThatChromatogramUnmarked) {
    automatic(positiveMeasurement(3));
    const std::vector<std::uint8_t> third = fileBytes(program.ChromPaths[2]);
    // The run is given its own set of held chromatograms and a report slot over them, wrapped so
    // the third save fails.
    CalcChromatograms chroms;
    chroms.addAll({program.ChromPaths.begin(), program.ChromPaths.end()});
    tools.chromatograms = &chroms;
    ChromImageReport held(chroms);
    FailingSave failing(held, program.ChromPaths[2]);
    tools.chrom = &failing;

    EXPECT_EQ(RunMeasurementControl(program, tools), 0);
    EXPECT_EQ(program.LastErrorText, "Ошибка записи расчета в хроматограмму chrom03.chr");
    // The run leaves the images it was handed loaded; they must be released before the files are
    // read back.
    EXPECT_TRUE(chroms.image(2)->isLoaded()) << "held by the run's owner until it ends";
    chroms.release();
    for (std::size_t i = 0; i < 2; ++i) {
        const WrittenChrom w = written(i);
        EXPECT_TRUE(w.stored);
        EXPECT_FALSE(w.negative);
        EXPECT_FALSE(w.rtf.empty());
    }
    // The failed file has no stored flag and keeps its exact earlier bytes, while the two before
    // it carry the report.
    EXPECT_FALSE(written(2).stored) << "not counted as reported";
    EXPECT_EQ(fileBytes(program.ChromPaths[2]), third);
    // The program's own chromatogram image is never loaded, because the run wrote through
    // tools.chrom.
    EXPECT_FALSE(program.ChromImage->isLoaded());
}

TEST_F(AutomaticControlRun, AfterAFailedWriteTheLaterChromatogramsStillCarryTheReportsOwnVerdict) {
    CalcSetSpec spec = positiveMeasurement(3);
    spec.components[kH2].concs = {3.0, 3.5, 4.0};
    automatic(spec);
    CalcChromatograms chroms;
    chroms.addAll({program.ChromPaths.begin(), program.ChromPaths.end()});
    tools.chromatograms = &chroms;
    ChromImageReport held(chroms);
    FailingSave failing(held, program.ChromPaths[1]);
    tools.chrom = &failing;

    // The write to the second file fails. The run still goes on to the third, which receives the
    // negative verdict of the report, while the return value drops to 0.
    EXPECT_EQ(RunMeasurementControl(program, tools), 0);
    EXPECT_EQ(program.LastErrorText, "Ошибка записи расчета в хроматограмму chrom02.chr");
    chroms.release();
    EXPECT_FALSE(written(1).stored);
    const WrittenChrom last = written(2);
    EXPECT_TRUE(last.stored);
    EXPECT_TRUE(last.negative) << "its report says negative";
}
