/*
 * Runs the three control procedures: measurement, calibration and accuracy. Each run works on a
 * calculation context created for it and freed on every way out. A run takes its chromatograms
 * from automatic paths or a manual selection, refuses a selection of the wrong size, then loads
 * and evaluates them through loadCalcRecords and an Evaluate function. It reads the report block
 * and rows the evaluation left in the context, fills head, file names and dates, writes the block
 * back, and copies the report into the program's streams. The measurement and calibration runs
 * return 0 on failure, 1 when the report shows a negative or failing result, and 2 otherwise.
 */
#include "measurement/core/runs/ControlRuns.h"

#include <algorithm>
#include <optional>

#include "base/Precondition.h"
#include "base/TextUtil.h"
#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/CalcSources.h"
#include "measurement/core/calc/Evaluation.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/reports/ChromImageReport.h"
#include "measurement/core/reports/MeasurementReportRtf.h"
#include "measurement/core/runs/CalcLoader.h"
#include "measurement/core/runs/ManualCalcSources.h"

namespace measurement {

namespace tx = control_run_texts;

namespace {

// The run's calculation context, freed on every way out of the run.
class CalcContextScope {
public:
    // The context is created into the caller's slot and referenced. The destructor frees it
    // through that slot, so the reference must not outlive the scope.
    explicit CalcContextScope(std::unique_ptr<CALC_CONTEXT>& slot) : slot_(slot), context_(CreateCalcContext(slot_)) {}
    ~CalcContextScope() { FreeCalcContext(slot_); }
    CalcContextScope(const CalcContextScope&) = delete;
    CalcContextScope& operator=(const CalcContextScope&) = delete;
    CALC_CONTEXT& context() { return context_; }

private:
    std::unique_ptr<CALC_CONTEXT>& slot_;
    CALC_CONTEXT& context_;
};

// Without chromatogram lists the selection is empty, and the count check then refuses the run.
CalcSources manualSources(const ControlRunObjects& run, const ControlRunTools& tools, CalculationKind mode) {
    if (!tools.chromLists) return {};
    return manualCalcSources(run.state, *tools.chromLists, mode);
}

using Evaluate = bool (*)(CALC_CONTEXT&, std::string*);

// The chromatograms of the run: those its caller holds loaded, or `own`, which
// loadAndEvaluate fills.
CalcChromatograms& runChromatograms(const ControlRunTools& tools, CalcChromatograms& own) {
    // When the caller holds chromatograms, `own` stays unused.
    return tools.chromatograms ? *tools.chromatograms : own;
}

// Loads and evaluates; on false LastErrorText says why and, outside automatic mode, has been
// shown. A selection of another size than the control takes is refused before any file is
// read: fewer chromatograms would be judged by weaker checks.
bool loadAndEvaluate(const ControlRunObjects& run, const ControlRunTools& tools, CALC_CONTEXT& context,
                     CalculationKind mode, const CalcSources& sources, bool countTaken, Evaluate evaluate,
                     CalcChromatograms& own) {
    // With no sink given, the message is dropped, but lastErrorText is still set.
    SilentMessageBox silent;
    MessageBoxSink& box = tools.messages ? *tools.messages : silent;
    const auto fail = [&](std::string why) {
        run.lastErrorText = std::move(why);
        if (!run.autoMode) box.show(run.lastErrorText, std::string(texts::kCaptionError), MessageIcon::Error);
        return false;
    };
    // The size check comes before any file is read.
    if (!countTaken) return fail(std::string(calc_load_texts::kNoChromatograms));
    if (!tools.chromatograms) own.addAll(sources.paths);
    // Cleared here, so a successful run leaves it empty.
    run.lastErrorText.clear();
    std::string why =
        loadCalcRecords({run.state, run.reference, run.engine}, context, mode, runChromatograms(tools, own));
    // Evaluation runs only after loading succeeded, and its reason lands in the same `why`.
    if (!why.empty() || !evaluate(context, &why)) return fail(why);
    return true;
}

// Calls each(i, row) for the report's rows in order, as many as its block counts.
template <typename Row, typename Block, typename Each>
void forEachRow(const ReportStream& report, const Block& block, Each each) {
    // A negative RowCount gives no rows and a large one is capped at kMaxReportRows. Reading stops
    // at the first row that cannot be read.
    const auto rows = static_cast<std::size_t>(std::clamp<std::int32_t>(block.RowCount, 0, kMaxReportRows));
    for (std::size_t i = 0; i < rows; ++i) {
        Row row;
        if (!report.readRow(i, row)) break;
        each(i, row);
    }
}

// The head fields every report has.
template <typename Block>
void setHead(Block& block, const std::string& comment, const CALC_CONTEXT& context) {
    block.VersionProgram = std::string(texts::kVersion);
    block.Comment = comment;
    block.Operator = context.OperatorName;
}

struct ChromRead {
    double analysisDate = 0;
    std::string pairedFileName;
};

// What the report's head names of chromatogram i; none when it did not load.
std::optional<ChromRead> readChrom(const CalcChromatograms& chroms, std::size_t i) {
    // An index past the loaded chromatograms, or an image that did not load, gives none.
    const ChromImage* image = i < chroms.size() ? chroms.image(i) : nullptr;
    if (!image) return std::nullopt;
    return ChromRead{image->header().analysisDate(), image->header().pairedFileName()};
}

double analysisDateOf(const CalcChromatograms& chroms, std::size_t i) {
    const std::optional<ChromRead> read = readChrom(chroms, i);
    // Date 0 stands for a chromatogram that did not load.
    return read ? read->analysisDate : 0.0;
}

std::string sampleLineOf(const CALC_CONTEXT& context) {
    if (context.SampleText.empty()) return {};
    // The lead plus the sample text, cut to kSampleLineMax as UTF-8; no text gives an empty line.
    return base::utf8Left(std::string(tx::kSampleLead) + context.SampleText, tx::kSampleLineMax);
}

// Automatic mode: the report into each chromatogram of the run. The verdict flags come from
// the report itself, so a chromatogram never carries a verdict its block does not show; one
// that could not be written is left unmarked, the run's result becomes 0 and the others are
// still written.
int writeBack(const ControlRunObjects& run, const ControlRunTools& tools, const CalcChromatograms& chroms,
              const ReportStream& report, std::size_t n, bool unpaired, int r) {
    // Used only when the caller gives no target chromatogram of its own.
    ChromImageReport held(chroms);
    ReportChromatogram& chrom = tools.chrom ? *tools.chrom : held;
    RtfComposer& rtf = base::required(run.rtfEdit, "RtfEdit");
    // Pairing applies after an analysis or when the first chromatogram names no paired file.
    const bool pair = run.afterAnalysis || unpaired;
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<std::string> paired;
        // Only the first two chromatograms get the other's path: 0 gets path 1 and 1 gets path 0.
        if (pair && i < 2) paired = run.chromPaths[1 - i];
        if (writeMeasurementReport(chrom, run.chromPaths[i], rtf, report, paired) == ReportWrite::Failed) {
            // When several writes fail, lastErrorText names only the last of them.
            run.lastErrorText = std::string(tx::kWriteError) + base::fileNameOf(run.calcPaths[i]);
            r = 0;
        }
    }
    return r;
}

}  // namespace

std::string uncertaintyText(std::string_view expandError) {
    // Text that already holds " -" is kept as it is. Otherwise the plus-minus lead is prepended
    // and the result cut, e.g. "0.5" becomes kPlusMinus followed by "0.5".
    if (expandError.find(" -") != std::string_view::npos) return std::string(expandError);
    return base::utf8Left(std::string(tx::kPlusMinus) + std::string(expandError), tx::kUncertaintyMax);
}

ControlRunObjects controlRunObjectsOf(ProgramContext& program) {
    // The required objects throw when missing; Reference and RtfEdit are passed as they are, and
    // RtfEdit is required only at write-back.
    return {base::required(program.StateImage, "StateImage"),
            program.Reference,
            base::required(program.MethodEngine, "MethodEngine"),
            base::required(program.ReportStreams, "ReportStreams"),
            program.CalcContext,
            program.LastErrorText,
            program.RtfEdit.get(),
            program.AutoMode,
            program.AfterAnalysis,
            program.ChromPaths,
            program.CalcPaths};
}

int RunMeasurementControl(ProgramContext& program, const ControlRunTools& tools) {
    return RunMeasurementControl(controlRunObjectsOf(program), tools);
}
int RunCalibrationControl(ProgramContext& program, const ControlRunTools& tools) {
    return RunCalibrationControl(controlRunObjectsOf(program), tools);
}
bool RunAccuracyControl(ProgramContext& program, const ControlRunTools& tools) {
    return RunAccuracyControl(controlRunObjectsOf(program), tools);
}

int RunMeasurementControl(const ControlRunObjects& run, const ControlRunTools& tools) {
    const StateImage& state = run.state;
    const bool automatic = run.autoMode;
    CalcContextScope scope(run.calcContext);
    CALC_CONTEXT& context = scope.context();
    // Result lists are filled only outside automatic mode.
    ResultLists* lists = automatic ? nullptr : tools.resultLists;
    if (lists) lists->startList(ControlKind::Measurement);

    const std::size_t n = static_cast<std::size_t>(measurementChromCount(state.NumChrom()));
    const CalcSources sources = automatic ? automaticCalcSources(run.chromPaths, state.NumChrom())
                                          : manualSources(run, tools, ControlKind::Measurement);
    CalcChromatograms own;
    if (!loadAndEvaluate(run, tools, context, ControlKind::Measurement, sources, sources.count() == n,
                         EvaluateMeasurement, own))
        return 0;
    const CalcChromatograms& chroms = runChromatograms(tools, own);

    ReportStream& report = context.ReportRows;
    INFORM_REPORT_CALC block;
    report.readBlock(block);
    // Each row's uncertainty is rewritten into the report before the lists see it.
    forEachRow<INFORM_CALC_ROW>(report, block, [&](std::size_t i, INFORM_CALC_ROW& row) {
        row.ExpandError = uncertaintyText(row.ExpandError);
        report.writeRow(i, row);
        if (lists) lists->addCalcRow(i, row);
    });

    setHead(block, state.CommentCalc(), context);
    block.ChromCount = static_cast<std::uint8_t>(n);
    bool unpaired = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Automatic runs name the calculation paths, and manual runs name the selected files.
        block.ChromFileNames[i] = automatic ? run.calcPaths[i] : sources.paths[i];
        const std::optional<ChromRead> read = readChrom(chroms, i);
        if (!read) continue;  // its date stays 0
        // Whether the run is unpaired is decided by the first chromatogram alone.
        if (i == 0 && read->pairedFileName.empty()) unpaired = true;
        block.ChromDates[i] = read->analysisDate;
    }
    block.PrintSourceData = state.BeginDataCalc();
    block.SampleLine = sampleLineOf(context);
    report.writeBlock(block);

    // The same judgement as the ResultNegative flag written beside the report.
    int r = isNegativeCalcReport(report).value_or(true) ? 1 : 2;
    // The report is copied after its block is written and before any write-back.
    run.reportStreams.CalcReportStream.assign(report);
    if (automatic) r = writeBack(run, tools, chroms, report, n, unpaired, r);
    return r;
}

int RunCalibrationControl(const ControlRunObjects& run, const ControlRunTools& tools) {
    const StateImage& state = run.state;
    CalcContextScope scope(run.calcContext);
    CALC_CONTEXT& context = scope.context();
    if (tools.resultLists) tools.resultLists->startList(ControlKind::Calibration);

    const CalcSources sources = manualSources(run, tools, ControlKind::Calibration);
    constexpr auto perMixture = static_cast<std::int32_t>(kMixtureChroms);
    // Both the total and each mixture's count must match, e.g. 2 and 4 for two mixtures is refused
    // even when they add up.
    const bool countTaken =
        sources.count() == kCalibrationChroms && std::all_of(sources.mixtureCounts.begin(), sources.mixtureCounts.end(),
                                                             [](std::int32_t c) { return c == perMixture; });
    CalcChromatograms own;
    if (!loadAndEvaluate(run, tools, context, ControlKind::Calibration, sources, countTaken, EvaluateCalibration, own))
        return 0;
    const CalcChromatograms& chroms = runChromatograms(tools, own);

    ReportStream& report = context.ReportRows;
    INFORM_REPORT_GRAD block;
    report.readBlock(block);
    forEachRow<INFORM_GRAD_ROW>(report, block, [&](std::size_t i, const INFORM_GRAD_ROW& row) {
        if (tools.resultLists) tools.resultLists->addGradRow(i, row);
    });

    setHead(block, state.CommentGrad(), context);
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < kMixtureChroms; ++i) {
            // Sources are taken to be ordered by mixture: mixture k's i-th chromatogram is at k *
            // kMixtureChroms + i.
            const std::size_t at = k * kMixtureChroms + i;
            block.MixFileNames[k][i] = sources.paths[at];
            block.MixDates[k][i] = analysisDateOf(chroms, at);
        }
    }
    // The verdict comes from the result text the evaluation left in the block.
    const int r = block.ResultText.find(tx::kCalibrationFails) != std::string::npos ? 1 : 2;
    report.writeBlock(block);
    run.reportStreams.GradReportStream.assign(report);
    return r;
}

bool RunAccuracyControl(const ControlRunObjects& run, const ControlRunTools& tools) {
    const StateImage& state = run.state;
    CalcContextScope scope(run.calcContext);
    CALC_CONTEXT& context = scope.context();
    if (tools.resultLists) tools.resultLists->startList(ControlKind::Accuracy);

    // The accuracy control takes exactly three chromatograms.
    constexpr std::size_t n = 3;
    const CalcSources sources = manualSources(run, tools, ControlKind::Accuracy);
    CalcChromatograms own;
    if (!loadAndEvaluate(run, tools, context, ControlKind::Accuracy, sources, sources.count() == n, EvaluateAccuracy,
                         own))
        return false;
    const CalcChromatograms& chroms = runChromatograms(tools, own);

    ReportStream& report = context.ReportRows;
    INFORM_REPORT_ACCURACY block;
    report.readBlock(block);
    bool anyFlag = false;
    forEachRow<INFORM_ACCURACY_ROW>(report, block, [&](std::size_t i, const INFORM_ACCURACY_ROW& row) {
        // Every row is still passed to the lists after a flag is found.
        anyFlag = anyFlag || row.ConcOutOfRange || row.DivergenceOverNorm;
        if (tools.resultLists) tools.resultLists->addAccuracyRow(i, row);
    });
    if (anyFlag) {
        // Any flagged row overrides the evaluation's result text with the accuracy-bad text.
        block.ResultText = std::string(evaluation_texts::kAccuracyBad);
        block.ResultFailed = true;
    }

    setHead(block, state.CommentAccuracy(), context);
    for (std::size_t i = 0; i < n; ++i) {
        block.ChromFileNames[i] = sources.paths[i];
        block.ChromDates[i] = analysisDateOf(chroms, i);
    }
    block.PrintSourceData = state.BeginDataAccuracy();
    block.SampleLine = sampleLineOf(context);
    report.writeBlock(block);
    run.reportStreams.AccuracyReportStream.assign(report);
    // True even when the block is marked failed; only a failed load or evaluation gives false.
    return true;
}

}  // namespace measurement
