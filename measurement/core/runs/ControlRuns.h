#pragma once
// The control runs of the three result pages: measurement control (also the evaluation of
// automatic mode), calibration control and accuracy control. Each loads its chromatograms
// into the calculation context, lets the evaluation judge them, completes the report's head,
// fills its page's result list and keeps the finished report in the page's report stream.
// In automatic mode the measurement run writes the report into every chromatogram it
// evaluated, with the verdict flags the report shows.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/CalcChromatograms.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/reports/ResultLists.h"
#include "measurement/core/reports/RtfBlockStore.h"

namespace measurement {

// What a run works with beyond the program context.
struct ControlRunTools {
    // Error boxes of a failed load outside automatic mode; none: nothing is shown.
    MessageBoxSink* messages = nullptr;
    // Manual mode: the chromatogram lists whose remembered selections are calculated (none:
    // no chromatogram is selected), and the result lists the run fills (none: not shown).
    ChromFolderLists* chromLists = nullptr;
    ResultLists* resultLists = nullptr;
    // The chromatograms of the run, held loaded by its caller (the automatic run); none: the
    // run loads its own and releases them when it ends.
    CalcChromatograms* chromatograms = nullptr;
    // Automatic mode: the chromatogram the reports are written through; none: the run's
    // chromatograms as they are held loaded.
    ReportChromatogram* chrom = nullptr;
};

namespace control_run_texts {
inline constexpr std::string_view kWriteError = "Ошибка записи расчета в хроматограмму ";
inline constexpr std::string_view kSampleLead = "Проба: ";
inline constexpr std::size_t kSampleLineMax = 234;  // characters of the whole sample line
inline constexpr std::string_view kPlusMinus = "±";
inline constexpr std::size_t kUncertaintyMax = 14;  // characters, the "±" included
inline constexpr std::string_view kCalibrationFails = "не удовлетворяет";
}  // namespace control_run_texts

// The uncertainty as listed and printed: "±" + the expanded error, cut to 14 characters,
// unless the text holds " -" (a value not computed), which stays as it is.
std::string uncertaintyText(std::string_view expandError);

// What a control run works with: the run-time objects it reads and fills, and in automatic
// mode the names of the run's chromatograms.
struct ControlRunObjects {
    const StateImage& state;
    const ReferenceData& reference;
    MethodEngine& engine;
    TabReportStreams& reportStreams;
    std::unique_ptr<CALC_CONTEXT>& calcContext;  // the slot of the run's calculation context
    std::string& lastErrorText;                  // LastErrorText
    RtfComposer* rtfEdit;                        // composes the automatic write-back's report
    bool autoMode;
    bool afterAnalysis;
    const std::array<std::string, 3>& chromPaths;  // read and written under these names
    const std::array<std::string, 3>& calcPaths;   // named in the report by these
};

// The objects of `program` (CreateWorkObjects makes them); a missing one is a broken
// precondition (std::logic_error).
ControlRunObjects controlRunObjectsOf(ProgramContext& program);

// Each chromatogram of a run is loaded once, for the whole run. The runs taking a program
// context run on controlRunObjectsOf(program).
//
// 0: the run failed (LastErrorText says why): loading or evaluating failed, the selection is
// not the number of chromatograms the measurement takes, or in automatic mode a report could
// not be written into a chromatogram; 1: the result does not satisfy the norms; 2: it does.
int RunMeasurementControl(const ControlRunObjects& run, const ControlRunTools& tools);
int RunMeasurementControl(ProgramContext& program, const ControlRunTools& tools);
// 0: loading failed (or not 4 chromatograms of each mixture); 1: the calibration does not
// satisfy the norms; 2: it does.
int RunCalibrationControl(const ControlRunObjects& run, const ControlRunTools& tools);
int RunCalibrationControl(ProgramContext& program, const ControlRunTools& tools);
// True when the 3 chromatograms were loaded and the report was made, whatever its result.
bool RunAccuracyControl(const ControlRunObjects& run, const ControlRunTools& tools);
bool RunAccuracyControl(ProgramContext& program, const ControlRunTools& tools);

}  // namespace measurement
