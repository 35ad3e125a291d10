#include "measurement/core/runs/AutomaticRun.h"

#include <algorithm>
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

namespace measurement {

namespace {

int runMeasurementControl(ProgramContext& ctx, MessageBoxSink& messages) {
    ControlRunTools tools;
    tools.messages = &messages;
    return RunMeasurementControl(ctx, tools);
}

}  // namespace

AutomaticRunParts ProgramAutomaticRunParts() {
    AutomaticRunParts parts;
    parts.RunMeasurementControl = runMeasurementControl;
    parts.WriteErrorReport = [](ProgramContext& ctx, const ErrorReportRun& run) {
        ChromImageReport chrom(ChromSlotsOf(ctx).image);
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

void writeErrorReport(ProgramContext& ctx, const AutomaticRunParts& parts, int required) {
    if (parts.WriteErrorReport) parts.WriteErrorReport(ctx, errorReportOf(ctx, required));
}

AutoOutcome outcomeOf(int code) {
    switch (code) {
        case kAutoNegative: return AutoOutcome::Negative;
        case kAutoPositive: return AutoOutcome::Positive;
        default: return AutoOutcome::Failed;
    }
}

// Evaluates the given chromatogram with its parallels; returns the outcome code.
int EvaluateGivenChromatogram(ProgramContext& ctx, const AutomaticRunParts& parts, int required) {
    const bool after = ctx.AfterAnalysis, additional = ctx.AdditionalAnalysis;
    if (!FindParallels(ctx, required)) {
        ctx.LastErrorText = std::string(kTextTooFewChroms);
        writeErrorReport(ctx, parts, required);
        PostJournalEvent(ctx.InstrumentIndex, kEventAutomaticRun,
                         automaticTooFewEventText(after, additional, ctx.CalcPaths[0]));
        return kAutoTooFew;
    }

    int code = kAutoRunFailed;
    SilentMessageBox silent;
    // The station waits for an outcome whatever happens inside the run.
    try {
        code =
            parts.RunMeasurementControl ? parts.RunMeasurementControl(ctx, silent) : runMeasurementControl(ctx, silent);
    } catch (const std::exception& e) {
        code = 0;
        ctx.LastErrorText = std::string(kTextMeasurementRunAborted) + e.what();
    }
    if (code != kAutoNegative && code != kAutoPositive) {
        // A failed run, or an answer the run never gives: reported as the failure it is.
        if (code != 0 && ctx.LastErrorText.empty())
            ctx.LastErrorText = std::string(kTextMeasurementRunAborted) + std::to_string(code);
        code = kAutoRunFailed;
        writeErrorReport(ctx, parts, required);
    }
    PostJournalEvent(ctx.InstrumentIndex, kEventAutomaticRun,
                     automaticRunEventText(after, additional, ctx.CalcPaths[0], ctx.CalcPaths[1], outcomeOf(code),
                                           ctx.LastErrorText));
    return code;
}

}  // namespace

int ReadGivenChromatogram(ProgramContext& ctx) {
    const ChromSlots slots = ChromSlotsOf(ctx);
    if (!LoadChromFile(slots.image, slots.engine, ctx.ChromPaths[0])) return -1;
    ctx.GivenAnalysisDate = slots.image.header().analysisDate();
    ReleaseChromFile(slots.image, slots.engine);
    return 0;
}

void WriteStationOutcome(const ProgramContext& ctx, int code, int required) {
    const platform::StationBlock& block = ctx.Station;
    const int i = ctx.InstrumentIndex;
    if (!block.isOpen() || i < 0 || i >= platform::StationBlock::kInstruments) return;
    const int slots = std::min(required, 3);

    block.SetStateCode(i, code);
    block.SetResultText(i, ctx.LastErrorText);  // cut to 999 characters by the field
    if (ctx.AfterAnalysis) {
        const std::string current = block.CurrentFileNameRaw(i);
        for (int k = 0; k < slots; ++k) {
            const std::string& path = ctx.ChromPaths[static_cast<std::size_t>(k)];
            if (!path.empty() && base::toCp1251(path) == current) {
                block.SetCurrentFileUsed(i, 1);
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
            block.SetInputFileName(i, k, input);
            block.SetOutputFileName(i, k, output);
            if (output != input) block.SetNameChanged(i, k, 1);
        }
    }
    block.SetDoneFlag(i, 1);
}

void RunAutomatic(ProgramContext& ctx, const AutomaticRunParts& parts) {
    SetUpAutomaticRun(ctx);

    int code = kAutoTooFew;
    int required = 1;
    if (ReadGivenChromatogram(ctx) != 0) {
        ctx.LastErrorText = std::string(kTextChromReadError) + base::fileNameOf(ctx.ChromPaths[0]);
        PostJournalEvent(ctx.InstrumentIndex, kEventChromReadError,
                         chromReadErrorEventText(ctx.AfterAnalysis, ctx.AdditionalAnalysis, ctx.ChromPaths[0]));
        code = kAutoUnreadable;
    } else {
        required = RequiredChromCount(ctx.StateImage->NumChrom());
        code = EvaluateGivenChromatogram(ctx, parts, required);
    }

    WriteStationOutcome(ctx, code, required);
    FreeWorkObjects(ctx);
}

}  // namespace measurement
