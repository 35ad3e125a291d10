#pragma once
// Automatic mode: the acquisition station starts the program after an analysis with the new
// chromatogram ("/F="). The run finds its parallels, evaluates the measurement, writes the
// report (or the error report) into the chromatograms, journals the outcome, writes it into
// the station block and ends. No window and no message box is ever shown.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/CalcChromatograms.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/runs/ControlRuns.h"
#include "measurement/core/runs/ErrorReport.h"
#include "platform/StationBlock.h"

namespace measurement {

// Outcome codes written into the station block.
enum AutomaticCode : int {
    kAutoTooFew = 0,      // too few chromatograms for the measurement
    kAutoNegative = 1,    // the result does not satisfy the norms
    kAutoPositive = 2,    // the result satisfies the norms
    kAutoUnreadable = 3,  // the given chromatogram cannot be read
    kAutoRunFailed = 4,   // the measurement run failed
};

// The start of the message of a measurement run ended by an exception; its reason follows.
inline constexpr std::string_view kTextMeasurementRunAborted = "Расчет контроля результатов измерений прерван: ";
// The reason of a run ended by a fatal signal; the signal's name and ")" follow.
inline constexpr std::string_view kTextAbnormalEnd = "аварийное завершение программы (сигнал ";
// Follows the read error of the given chromatogram when another run kept its folder.
inline constexpr std::string_view kTextChromsBusy = ": хроматограммы заняты другим расчетом";

// How long a run waits for another automatic run in the same folder to end.
inline constexpr std::chrono::milliseconds kFolderWait{60000};

// What the run asked for and fills, which its outcome is made of: the instrument, the
// command line's switches, the station block, the run's chromatograms (entry 0 the given one)
// with their analysis dates, and the text of the last failure.
struct AutomaticRunSlots {
    std::int32_t instrumentIndex;
    bool autoMode;
    bool afterAnalysis;
    bool additionalAnalysis;
    const platform::StationBlock& station;
    std::array<std::string, 3>& chromPaths;
    std::array<std::string, 3>& calcPaths;
    double& givenAnalysisDate;
    double& partnerDate1;
    double& partnerDate2;
    std::string& lastErrorText;
};
AutomaticRunSlots automaticRunSlotsOf(ProgramContext& program);

// What the run works with once it is set up: its slots, the state (NumChrom), the method
// engine that walks the given chromatogram's method block, the composer of the error report
// and the objects of the measurement control run.
struct AutomaticRunObjects {
    AutomaticRunSlots slots;
    const StateImage& state;
    MethodEngine& engine;
    RtfComposer& rtfEdit;
    ControlRunObjects control;
};
// The objects of `program` (the run's set-up makes them); a missing one is a broken precondition
// (std::logic_error).
AutomaticRunObjects automaticRunObjectsOf(ProgramContext& program);

// What the automatic run calls on: the measurement control run and the error report writer.
// Both work on the run's chromatograms (entries 0..N-1 of its paths), which the run loads once
// and holds, locked, until it ends.
struct AutomaticRunParts {
    // The measurement control run over the chromatograms, writing its report into each: 0
    // when it failed (lastErrorText set), 1 negative, 2 positive. Boxes go to the silent
    // sink. Empty: the program's own RunMeasurementControl (tests put theirs here).
    std::function<int(const ControlRunObjects&, CalcChromatograms&, MessageBoxSink&)> RunMeasurementControl;
    // Writes the error report into the listed chromatograms. Empty: none is written.
    std::function<void(RtfComposer&, const ErrorReportRun&, CalcChromatograms&)> WriteErrorReport;
    // The bound of the wait for another run in the folder of the given chromatogram.
    std::chrono::milliseconds FolderWait = kFolderWait;
};

// The parts the program itself runs with.
AutomaticRunParts programAutomaticRunParts();

// The whole run: set-up, given chromatogram, parallels, evaluation or error report, journal,
// station block, clean-up.
//
// Runs in one folder never overlap: the folder of the given chromatogram is locked for the
// whole run, so a second run started at once evaluates what the first has written (and
// finds its recorded partners). A run that cannot get the folder within
// parts.FolderWait reads nothing and answers code 3 with the reason.
//
// The station gets an outcome whenever the program can give one: an exception anywhere in
// the run gives code 4 with its reason, and a fatal signal (a crash, or the program being
// ended from outside) gives code 4 with the signal's name before the program ends.
void RunAutomatic(ProgramContext& ctx, const AutomaticRunParts& parts);

// 0 when chromPaths entry 0 loads into `chroms` as its first entry, its method block
// readable (givenAnalysisDate is then set), -1 when not.
int ReadGivenChromatogram(const AutomaticRunObjects& run, CalcChromatograms& chroms);

// The outcome into the station block, when there is one: code, lastErrorText (at most 999
// characters), with "/R" the current-file flag, and for a code other than 0 the input and
// output names of entries 0..required-1. The done flag comes last, so a station polling it
// never reads a half-written outcome.
void writeStationOutcome(const AutomaticRunSlots& run, int code, int required);

// The outcome writeStationOutcome writes, with `text` as its message.
platform::StationOutcome stationOutcomeOf(const AutomaticRunSlots& run, int code, int required, std::string_view text);

}  // namespace measurement
