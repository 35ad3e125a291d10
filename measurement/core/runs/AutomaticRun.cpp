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

int runMeasurementControl(ProgramContext& ctx, CalcChromatograms& chroms, MessageBoxSink& messages) {
    ControlRunTools tools;
    tools.messages = &messages;
    tools.chromatograms = &chroms;
    return RunMeasurementControl(ctx, tools);
}

}  // namespace

AutomaticRunParts ProgramAutomaticRunParts() {
    AutomaticRunParts parts;
    parts.RunMeasurementControl = runMeasurementControl;
    parts.WriteErrorReport = [](ProgramContext& ctx, const ErrorReportRun& run, CalcChromatograms& chroms) {
        ChromImageReport chrom(chroms);
        WriteErrorReport(run, base::required(ctx.RtfEdit, "RtfEdit"), chrom);
    };
    return parts;
}
namespace {

void SetUpAutomaticRun(ProgramContext& ctx) {
    // ExeFolder is known before the run starts (the program entry's caller sets it).
    CreateWorkObjects(ctx);
    OpenStationBlock(ctx);
    ReadStateFile(ctx);
    // A file that cannot be read leaves the defaults; the run goes on with them.
    static_cast<void>(LoadReferenceData(ctx.ExeFolder, ctx.Reference));
    // Mappings a killed run of this program left behind go first.
    exchange::RemoveOrphanedMappings();
    exchange::CreateConfigMapping(*ctx.MemoryWorker);
    StartProgramJournal(ctx);
}

// The error report goes only into the chromatograms of the run: entries beyond the
// required count may hold candidates the measurement never used.
ErrorReportRun errorReportOf(const ProgramContext& ctx, int required) {
    ErrorReportRun run;
    run.autoMode = ctx.AutoMode;
    run.lastErrorText = ctx.LastErrorText;
    for (std::size_t k = 0; k < run.chromPaths.size() && static_cast<int>(k) < required; ++k)
        run.chromPaths[k] = ctx.ChromPaths[k];
    run.analysisDates = {ctx.GivenAnalysisDate, ctx.PartnerDate1, ctx.PartnerDate2};
    return run;
}

void writeErrorReport(ProgramContext& ctx, const AutomaticRunParts& parts, CalcChromatograms& chroms, int required) {
    if (parts.WriteErrorReport) parts.WriteErrorReport(ctx, errorReportOf(ctx, required), chroms);
}

void PrepareAbnormalEnd(const ProgramContext& ctx, int required);

AutoOutcome outcomeOf(int code) {
    switch (code) {
        case kAutoNegative: return AutoOutcome::Negative;
        case kAutoPositive: return AutoOutcome::Positive;
        default: return AutoOutcome::Failed;
    }
}

// Evaluates the given chromatogram with its parallels; returns the outcome code.
int EvaluateGivenChromatogram(ProgramContext& ctx, const AutomaticRunParts& parts, CalcChromatograms& chroms,
                              int required) {
    const bool after = ctx.AfterAnalysis, additional = ctx.AdditionalAnalysis;
    bool enough = false;
    {
        // The parallels the run works on join the given chromatogram, each loaded once: those
        // the folder search chose from the files its header read opened. A chosen file the run
        // does not need closes here.
        PartnerFiles opened;
        enough = FindParallels(ParallelSearchRunOf(ctx), required, chroms.image(0), &opened);
        for (std::size_t k = 1; k < ctx.ChromPaths.size() && static_cast<int>(k) < required; ++k)
            chroms.add(ctx.ChromPaths[k], std::move(opened[k]));
    }
    PrepareAbnormalEnd(ctx, required);
    if (!enough) {
        ctx.LastErrorText = std::string(kTextTooFewChroms);
        writeErrorReport(ctx, parts, chroms, required);
        PostJournalEvent(ctx.InstrumentIndex, kEventAutomaticRun,
                         automaticTooFewEventText(after, additional, ctx.CalcPaths[0]));
        return kAutoTooFew;
    }

    int code = kAutoRunFailed;
    SilentMessageBox silent;
    // The station waits for an outcome whatever happens inside the run.
    try {
        code = parts.RunMeasurementControl ? parts.RunMeasurementControl(ctx, chroms, silent)
                                           : runMeasurementControl(ctx, chroms, silent);
    } catch (const std::exception& e) {
        code = 0;
        ctx.LastErrorText = std::string(kTextMeasurementRunAborted) + e.what();
    }
    if (code != kAutoNegative && code != kAutoPositive) {
        // A failed run, or an answer the run never gives: reported as the failure it is.
        if (code != 0 && ctx.LastErrorText.empty())
            ctx.LastErrorText = std::string(kTextMeasurementRunAborted) + std::to_string(code);
        code = kAutoRunFailed;
        writeErrorReport(ctx, parts, chroms, required);
    }
    PostJournalEvent(ctx.InstrumentIndex, kEventAutomaticRun,
                     automaticRunEventText(after, additional, ctx.CalcPaths[0], ctx.CalcPaths[1], outcomeOf(code),
                                           ctx.LastErrorText));
    return code;
}

}  // namespace

int ReadGivenChromatogram(ProgramContext& ctx, CalcChromatograms& chroms) {
    MethodEngine& engine = base::required(ctx.MethodEngine, "MethodEngine");
    chroms.release();
    if (!chroms.add(ctx.ChromPaths[0])) return -1;
    const ChromImage& given = *chroms.image(0);
    // A method block the engine cannot walk makes the chromatogram unreadable.
    const bool readable = engine.AdoptChromMethodBlock(given.methodBlock());
    engine.ReleaseChromMethodBlock();
    if (!readable) return -1;
    ctx.GivenAnalysisDate = given.header().analysisDate();
    return 0;
}

platform::StationOutcome StationOutcomeOf(const ProgramContext& ctx, int code, int required, std::string_view text) {
    platform::StationOutcome o;
    const platform::StationBlock& block = ctx.Station;
    const int i = ctx.InstrumentIndex;
    const int slots = std::min(required, platform::StationOutcome::kSlots);
    o.code = code;
    o.setText(text);  // cut to 999 characters by the field
    if (ctx.AfterAnalysis && block.isOpen() && i >= 0 && i < platform::StationBlock::kInstruments) {
        const std::string current = block.CurrentFileNameRaw(i);
        for (int k = 0; k < slots; ++k) {
            const std::string& path = ctx.ChromPaths[static_cast<std::size_t>(k)];
            if (!path.empty() && base::toCp1251(path) == current) {
                o.currentFileUsed = true;
                break;
            }
        }
    }
    if (code != kAutoTooFew) {
        for (int k = 0; k < slots; ++k) {
            const std::string& calc = ctx.CalcPaths[static_cast<std::size_t>(k)];
            if (calc.empty()) continue;
            const std::string& input = ctx.ChromPaths[static_cast<std::size_t>(k)];
            // A result other than positive leaves the chromatogram under its ".chr3" name.
            const std::string output = code == kAutoPositive ? calc : calc + "3";
            o.setNames(k, input, output);
            o.nameChanged[k] = output != input;
        }
    }
    return o;
}

void WriteStationOutcome(const ProgramContext& ctx, int code, int required) {
    ctx.Station.WriteOutcome(ctx.InstrumentIndex, StationOutcomeOf(ctx, code, required, ctx.LastErrorText));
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

void WriteAbnormalEnd(int signal) {
    if (!abnormalEndReady || !abnormalEnd.block) return;
    abnormalEndReady = 0;
    abnormalEnd.outcome.appendText(platform::signalName(signal));
    abnormalEnd.outcome.appendText(")");
    abnormalEnd.block->WriteOutcome(abnormalEnd.instrument, abnormalEnd.outcome);
}

// Made ready again whenever the run knows more (its chromatograms); never half-updated
// while a signal may read it.
void PrepareAbnormalEnd(const ProgramContext& ctx, int required) {
    abnormalEndReady = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    abnormalEnd.block = &ctx.Station;
    abnormalEnd.instrument = ctx.InstrumentIndex;
    abnormalEnd.outcome = StationOutcomeOf(ctx, kAutoRunFailed, required,
                                           std::string(kTextMeasurementRunAborted) + std::string(kTextAbnormalEnd));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    abnormalEndReady = 1;
}

void ForgetAbnormalEnd() {
    abnormalEndReady = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The given chromatogram, its parallels, the evaluation or the error report; the outcome code.
int EvaluateInFolder(ProgramContext& ctx, const AutomaticRunParts& parts, CalcChromatograms& chroms, int& required) {
    if (ReadGivenChromatogram(ctx, chroms) != 0) {
        ctx.LastErrorText = std::string(kTextChromReadError) + base::fileNameOf(ctx.ChromPaths[0]);
        PostJournalEvent(ctx.InstrumentIndex, kEventChromReadError,
                         chromReadErrorEventText(ctx.AfterAnalysis, ctx.AdditionalAnalysis, ctx.ChromPaths[0]));
        return kAutoUnreadable;
    }
    required = RequiredChromCount(ctx.StateImage->NumChrom());
    return EvaluateGivenChromatogram(ctx, parts, chroms, required);
}

}  // namespace

void RunAutomatic(ProgramContext& ctx, const AutomaticRunParts& parts) {
    platform::ignoreFileSizeLimitSignal();
    const platform::FatalSignalWatch watch(WriteAbnormalEnd);
    int code = kAutoTooFew;
    int required = 1;
    try {
        SetUpAutomaticRun(ctx);
        PrepareAbnormalEnd(ctx, 1);
        platform::FolderLock folder;
        const std::string given = ctx.ChromPaths[0];
        if (folder.lock(base::folderOf(given), parts.FolderWait) == platform::LockWait::TimedOut) {
            ctx.LastErrorText =
                std::string(kTextChromReadError) + base::fileNameOf(given) + std::string(kTextChromsBusy);
            PostJournalEvent(ctx.InstrumentIndex, kEventChromReadError,
                             chromReadErrorEventText(ctx.AfterAnalysis, ctx.AdditionalAnalysis, given) +
                                 std::string(kTextChromsBusy));
            code = kAutoUnreadable;
        } else {
            // A folder that cannot be locked at all (gone, or no locks there) is read as it is.
            // The chromatograms are released before the folder.
            CalcChromatograms chroms;
            code = EvaluateInFolder(ctx, parts, chroms, required);
        }
    } catch (const std::exception& e) {
        ctx.LastErrorText = std::string(kTextMeasurementRunAborted) + e.what();
        code = kAutoRunFailed;
    }

    ForgetAbnormalEnd();
    WriteStationOutcome(ctx, code, required);
    FreeWorkObjects(ctx);
}

}  // namespace measurement
