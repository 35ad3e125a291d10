#include "measurement/core/runs/AutomaticRun.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <exception>

#include "base/Cp1251.h"
#include "base/Precondition.h"
#include "base/TextUtil.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/ProgramEntry.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/StationSetup.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/reports/ChromImageReport.h"
#include "measurement/core/runs/ControlRuns.h"
#include "measurement/core/runs/ParallelSearch.h"
#include "platform/FatalSignals.h"
#include "platform/FileLock.h"

namespace measurement {

namespace {

int runMeasurementControl(const ControlRunObjects& run, CalcChromatograms& chroms, MessageBoxSink& messages) {
    ControlRunTools tools;
    tools.messages = &messages;
    tools.chromatograms = &chroms;
    return RunMeasurementControl(run, tools);
}

}  // namespace

AutomaticRunSlots automaticRunSlotsOf(ProgramContext& program) {
    return {program.InstrumentIndex, program.AutoMode,     program.AfterAnalysis, program.AdditionalAnalysis,
            program.Station,         program.ChromPaths,   program.CalcPaths,     program.GivenAnalysisDate,
            program.PartnerDate1,    program.PartnerDate2, program.LastErrorText};
}

AutomaticRunObjects automaticRunObjectsOf(ProgramContext& program) {
    return {automaticRunSlotsOf(program), base::required(program.StateImage, "StateImage"),
            base::required(program.MethodEngine, "MethodEngine"), base::required(program.RtfEdit, "RtfEdit"),
            controlRunObjectsOf(program)};
}

AutomaticRunParts programAutomaticRunParts() {
    AutomaticRunParts parts;
    parts.RunMeasurementControl = runMeasurementControl;
    parts.WriteErrorReport = [](RtfComposer& rtf, const ErrorReportRun& run, CalcChromatograms& chroms) {
        ChromImageReport chrom(chroms);
        WriteErrorReport(run, rtf, chrom);
    };
    return parts;
}
namespace {

void setUpAutomaticRun(ProgramContext& ctx) {
    // ExeFolder is known before the run starts (the program entry's caller sets it).
    CreateWorkObjects(ctx);
    OpenStationBlock(ctx);
    ReadStateFile(ctx);
    // A file that cannot be read leaves the defaults; the run goes on with them.
    static_cast<void>(LoadReferenceData(ctx.ExeFolder, ctx.Reference));
    // Mappings a killed run of this program left behind go first.
    exchange::removeOrphanedMappings();
    exchange::CreateConfigMapping(*ctx.MemoryWorker);
    startProgramJournal(ctx);
}

// The error report goes only into the chromatograms of the run: entries beyond the
// required count may hold candidates the measurement never used.
ErrorReportRun errorReportOf(const AutomaticRunSlots& slots, int required) {
    ErrorReportRun run;
    run.autoMode = slots.autoMode;
    run.lastErrorText = slots.lastErrorText;
    for (std::size_t k = 0; k < run.chromPaths.size() && static_cast<int>(k) < required; ++k)
        run.chromPaths[k] = slots.chromPaths[k];
    run.analysisDates = {slots.givenAnalysisDate, slots.partnerDate1, slots.partnerDate2};
    return run;
}

void writeErrorReport(const AutomaticRunObjects& run, const AutomaticRunParts& parts, CalcChromatograms& chroms,
                      int required) {
    if (parts.WriteErrorReport) parts.WriteErrorReport(run.rtfEdit, errorReportOf(run.slots, required), chroms);
}

ParallelSearchRun parallelSearchOf(const AutomaticRunSlots& slots) {
    return {slots.instrumentIndex, slots.afterAnalysis,     slots.additionalAnalysis,
            slots.station,         slots.givenAnalysisDate, slots.chromPaths,
            slots.calcPaths,       slots.partnerDate1,      slots.partnerDate2};
}

void prepareAbnormalEnd(const AutomaticRunSlots& slots, int required);

AutoOutcome outcomeOf(int code) {
    switch (code) {
        case kAutoNegative: return AutoOutcome::Negative;
        case kAutoPositive: return AutoOutcome::Positive;
        default: return AutoOutcome::Failed;
    }
}

// Evaluates the given chromatogram with its parallels; returns the outcome code.
int evaluateGivenChromatogram(const AutomaticRunObjects& run, const AutomaticRunParts& parts, CalcChromatograms& chroms,
                              int required) {
    const AutomaticRunSlots& slots = run.slots;
    const bool after = slots.afterAnalysis, additional = slots.additionalAnalysis;
    bool enough = false;
    {
        // The parallels the run works on join the given chromatogram, each loaded once: those
        // the folder search chose from the files its header read opened. A chosen file the run
        // does not need closes here.
        PartnerFiles opened;
        enough = FindParallels(parallelSearchOf(slots), required, chroms.image(0), &opened);
        for (std::size_t k = 1; k < slots.chromPaths.size() && static_cast<int>(k) < required; ++k)
            chroms.add(slots.chromPaths[k], std::move(opened[k]));
    }
    prepareAbnormalEnd(slots, required);
    if (!enough) {
        slots.lastErrorText = std::string(kTextTooFewChroms);
        writeErrorReport(run, parts, chroms, required);
        PostJournalEvent(slots.instrumentIndex, kEventAutomaticRun,
                         automaticTooFewEventText(after, additional, slots.calcPaths[0]));
        return kAutoTooFew;
    }

    int code = kAutoRunFailed;
    SilentMessageBox silent;
    // The station waits for an outcome whatever happens inside the run.
    try {
        code = parts.RunMeasurementControl ? parts.RunMeasurementControl(run.control, chroms, silent)
                                           : runMeasurementControl(run.control, chroms, silent);
    } catch (const std::exception& e) {
        code = 0;
        slots.lastErrorText = std::string(kTextMeasurementRunAborted) + e.what();
    }
    if (code != kAutoNegative && code != kAutoPositive) {
        // A failed run, or an answer the run never gives: reported as the failure it is.
        if (code != 0 && slots.lastErrorText.empty())
            slots.lastErrorText = std::string(kTextMeasurementRunAborted) + std::to_string(code);
        code = kAutoRunFailed;
        writeErrorReport(run, parts, chroms, required);
    }
    PostJournalEvent(slots.instrumentIndex, kEventAutomaticRun,
                     automaticRunEventText(after, additional, slots.calcPaths[0], slots.calcPaths[1], outcomeOf(code),
                                           slots.lastErrorText));
    return code;
}

}  // namespace

int ReadGivenChromatogram(const AutomaticRunObjects& run, CalcChromatograms& chroms) {
    chroms.release();
    if (!chroms.add(run.slots.chromPaths[0])) return -1;
    const ChromImage& given = *chroms.image(0);
    // A method block the engine cannot walk makes the chromatogram unreadable.
    const bool readable = run.engine.adoptChromMethodBlock(given.methodBlock());
    run.engine.releaseChromMethodBlock();
    if (!readable) return -1;
    run.slots.givenAnalysisDate = given.header().analysisDate();
    return 0;
}

platform::StationOutcome stationOutcomeOf(const AutomaticRunSlots& run, int code, int required, std::string_view text) {
    platform::StationOutcome o;
    const platform::StationBlock& block = run.station;
    const int i = run.instrumentIndex;
    const int slots = std::min(required, platform::StationOutcome::kSlots);
    o.code = code;
    o.setText(text);  // cut to 999 characters by the field
    if (run.afterAnalysis && block.isOpen() && i >= 0 && i < platform::StationBlock::kInstruments) {
        const std::string current = block.currentFileNameRaw(i);
        for (int k = 0; k < slots; ++k) {
            const std::string& path = run.chromPaths[static_cast<std::size_t>(k)];
            if (!path.empty() && base::toCp1251(path) == current) {
                o.currentFileUsed = true;
                break;
            }
        }
    }
    if (code != kAutoTooFew) {
        for (int k = 0; k < slots; ++k) {
            const std::string& calc = run.calcPaths[static_cast<std::size_t>(k)];
            if (calc.empty()) continue;
            const std::string& input = run.chromPaths[static_cast<std::size_t>(k)];
            // A result other than positive leaves the chromatogram under its ".chr3" name.
            const std::string output = code == kAutoPositive ? calc : calc + "3";
            o.setNames(k, input, output);
            o.nameChanged[k] = output != input;
        }
    }
    return o;
}

void writeStationOutcome(const AutomaticRunSlots& run, int code, int required) {
    run.station.writeOutcome(run.instrumentIndex, stationOutcomeOf(run, code, required, run.lastErrorText));
}

namespace {

// The outcome a fatal signal leaves for the station, made ready while the run goes on: a
// signal handler can only copy bytes. One automatic run per process.
struct AbnormalEndOutcome {
    const platform::StationBlock* block = nullptr;
    int instrument = 0;
    platform::StationOutcome outcome;
};
AbnormalEndOutcome abnormalEnd;
volatile std::sig_atomic_t abnormalEndReady = 0;

void writeAbnormalEnd(int signal) {
    if (!abnormalEndReady || !abnormalEnd.block) return;
    abnormalEndReady = 0;
    abnormalEnd.outcome.appendText(platform::signalName(signal));
    abnormalEnd.outcome.appendText(")");
    abnormalEnd.block->writeOutcome(abnormalEnd.instrument, abnormalEnd.outcome);
}

// Made ready again whenever the run knows more (its chromatograms); never half-updated
// while a signal may read it.
void prepareAbnormalEnd(const AutomaticRunSlots& slots, int required) {
    abnormalEndReady = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    abnormalEnd.block = &slots.station;
    abnormalEnd.instrument = slots.instrumentIndex;
    abnormalEnd.outcome = stationOutcomeOf(slots, kAutoRunFailed, required,
                                           std::string(kTextMeasurementRunAborted) + std::string(kTextAbnormalEnd));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    abnormalEndReady = 1;
}

void forgetAbnormalEnd() {
    abnormalEndReady = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The given chromatogram, its parallels, the evaluation or the error report; the outcome code.
int evaluateInFolder(const AutomaticRunObjects& run, const AutomaticRunParts& parts, CalcChromatograms& chroms,
                     int& required) {
    const AutomaticRunSlots& slots = run.slots;
    if (ReadGivenChromatogram(run, chroms) != 0) {
        slots.lastErrorText = std::string(kTextChromReadError) + base::fileNameOf(slots.chromPaths[0]);
        PostJournalEvent(slots.instrumentIndex, kEventChromReadError,
                         chromReadErrorEventText(slots.afterAnalysis, slots.additionalAnalysis, slots.chromPaths[0]));
        return kAutoUnreadable;
    }
    required = requiredChromCount(run.state.NumChrom());
    return evaluateGivenChromatogram(run, parts, chroms, required);
}

}  // namespace

void RunAutomatic(ProgramContext& ctx, const AutomaticRunParts& parts) {
    platform::ignoreFileSizeLimitSignal();
    const platform::FatalSignalWatch watch(writeAbnormalEnd);
    const AutomaticRunSlots slots = automaticRunSlotsOf(ctx);
    int code = kAutoTooFew;
    int required = 1;
    try {
        setUpAutomaticRun(ctx);
        prepareAbnormalEnd(slots, 1);
        platform::FolderLock folder;
        const std::string given = slots.chromPaths[0];
        if (folder.lock(base::folderOf(given), parts.FolderWait) == platform::LockWait::TimedOut) {
            slots.lastErrorText =
                std::string(kTextChromReadError) + base::fileNameOf(given) + std::string(kTextChromsBusy);
            PostJournalEvent(slots.instrumentIndex, kEventChromReadError,
                             chromReadErrorEventText(slots.afterAnalysis, slots.additionalAnalysis, given) +
                                 std::string(kTextChromsBusy));
            code = kAutoUnreadable;
        } else {
            // A folder that cannot be locked at all (gone, or no locks there) is read as it is.
            // The chromatograms are released before the folder.
            CalcChromatograms chroms;
            code = evaluateInFolder(automaticRunObjectsOf(ctx), parts, chroms, required);
        }
    } catch (const std::exception& e) {
        slots.lastErrorText = std::string(kTextMeasurementRunAborted) + e.what();
        code = kAutoRunFailed;
    }

    forgetAbnormalEnd();
    writeStationOutcome(slots, code, required);
    FreeWorkObjects(ctx);
}

}  // namespace measurement
