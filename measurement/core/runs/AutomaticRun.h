#pragma once
// Automatic mode: the acquisition station starts the program after an analysis with the new
// chromatogram ("/F="). The run finds its parallels, evaluates the measurement, writes the
// report (or the error report) into the chromatograms, journals the outcome, writes it into
// the station block and ends. No window and no message box is ever shown.

#include <chrono>
#include <functional>
#include <string_view>

#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/CalcChromatograms.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/runs/ErrorReport.h"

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

// What the automatic run calls on: the measurement control run and the error report writer.
// Both work on the run's chromatograms (ChromPaths entries 0..N-1), which the run loads once
// and holds, locked, until it ends.
struct AutomaticRunParts {
    // The measurement control run over the chromatograms, writing its report into each: 0
    // when it failed (LastErrorText set), 1 negative, 2 positive. Boxes go to the silent
    // sink. Empty: the program's own RunMeasurementControl (tests put theirs here).
    std::function<int(ProgramContext&, CalcChromatograms&, MessageBoxSink&)> RunMeasurementControl;
    // Writes the error report into the listed chromatograms. Empty: none is written.
    std::function<void(ProgramContext&, const ErrorReportRun&, CalcChromatograms&)> WriteErrorReport;
    // The bound of the wait for another run in the folder of the given chromatogram.
    std::chrono::milliseconds FolderWait = kFolderWait;
};

// The parts the program itself runs with.
AutomaticRunParts ProgramAutomaticRunParts();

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

// 0 when ChromPaths entry 0 loads into `chroms` as its first entry, its method block
// readable (GivenAnalysisDate is then set), -1 when not.
int ReadGivenChromatogram(ProgramContext& ctx, CalcChromatograms& chroms);

// The outcome into the station block, when there is one: code, LastErrorText (at most 999
// characters), with "/R" the current-file flag, and for a code other than 0 the input and
// output names of entries 0..required-1. The done flag comes last, so a station polling it
// never reads a half-written outcome.
void WriteStationOutcome(const ProgramContext& ctx, int code, int required);

// The outcome WriteStationOutcome writes, with `text` as its message.
platform::StationOutcome StationOutcomeOf(const ProgramContext& ctx, int code, int required, std::string_view text);

}  // namespace measurement
