/*
 * Starts the measurement program. programEntry reads the command line and restores unfinished
 * writes, unless a handed-over manual start does that itself. It then records the process id,
 * creates the journal's data module and calls the automatic or manual run given in ProgramModes.
 * With no manual run, prepareManualRun does the windowless start-up and FreeWorkObjects releases
 * what it built. Any exception ends the run with a line on stderr, and 0 is returned in each case.
 */
#include "measurement/core/program/ProgramEntry.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "measurement/core/program/CommandLine.h"
#include "measurement/core/program/ErrorSound.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/program/ProgramFolders.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/StationSetup.h"
#include "measurement/core/program/WorkObjects.h"

namespace measurement {

bool IsWindowsNT() { return true; }

void prepareManualRun(ProgramContext& ctx) {
    // Work objects come first because ReadStateFile needs the state image and the configuration
    // mapping needs the memory worker. The station block sets InstrumentCount before the folders
    // are made.
    CreateWorkObjects(ctx);
    OpenStationBlock(ctx);
    ReadStateFile(ctx);
    BuildKeySets(ctx);
    CreateProgramFolders(ctx);
    CheckWaveDevice(ctx);
    // A file that cannot be read leaves the defaults; the run goes on with them.
    static_cast<void>(LoadReferenceData(ctx.ExeFolder, ctx.Reference));
    // Mappings a killed run of this program left behind go first.
    exchange::removeOrphanedMappings();
    exchange::CreateConfigMapping(*ctx.MemoryWorker);
    startProgramJournal(ctx);
    // The main window continues with the chromatogram lists.
}

void startProgramJournal(ProgramContext& ctx) {
    if (!ctx.DataModuleLog || !ctx.EventPool || !ctx.StateImage) return;
    StartJournal(*ctx.DataModuleLog, *ctx.EventPool,
                 JournalStartValues{ctx.ExeFolder, ctx.InstrumentIndex, ctx.AutoMode, ctx.StateImage->JournalKeep()});
    if (ctx.OldLayoutFound) PostJournalEvent(ctx.InstrumentIndex, kEventOldSettings, std::string(kTextOldSettings));
}

int programEntry(ProgramContext& ctx, const std::vector<std::string>& args, const ProgramModes& modes) {
    try {
        if (!IsWindowsNT()) return 0;
        applyRunRequest(ctx, parseRunRequest(args));
        if (ctx.AutoMode || !modes.ManualHandedOver) prepareWriteRecovery(ctx.ExeFolder);
        // This is set before CreateWorkObjects, which copies it into the memory worker's
        // MainHandle.
        ctx.AppHandle = static_cast<std::int64_t>(::getpid());
        // Made before the work objects, so CreateWorkObjects can install the journal into the
        // event pool.
        ctx.DataModuleLog = std::make_unique<TDataModuleLog>();
        if (ctx.AutoMode) {
            if (modes.RunAutomatic) modes.RunAutomatic(ctx);
        } else if (modes.RunManual) {
            modes.RunManual(ctx);
        } else {
            prepareManualRun(ctx);
            FreeWorkObjects(ctx);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VentrixDravik: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "VentrixDravik: \n");
    }
    return 0;
}

}  // namespace measurement
