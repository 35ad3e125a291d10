#pragma once
// The program entry of the measurement program, and the core's share of a manual start.

#include <functional>
#include <string>
#include <vector>

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// The two modes' runs. Either may be empty while it is not built: an automatic start then
// ends at once, and a manual start runs prepareManualRun and ends without a window.
struct ProgramModes {
    std::function<void(ProgramContext&)> RunAutomatic;
    std::function<void(ProgramContext&)> RunManual;
    // RunManual leaves a manual start to another program (the window program), which makes
    // its own start-up, the recovery of unfinished writes included.
    bool ManualHandedOver = false;
};

// The platform check of the original system; every Linux passes it.
bool IsWindowsNT();

// The start-up steps of a manual run that need no window, in their order: CreateWorkObjects,
// OpenStationBlock, ReadStateFile, BuildKeySets, CreateProgramFolders, CheckWaveDevice,
// the reference data, the removal of mappings a killed run left, the configuration mapping
// and the journal's start.
void prepareManualRun(ProgramContext& ctx);

// StartJournal with the state's keep time, then event 11 when the state file had an older
// layout. Both modes call it once the state file is read.
void startProgramJournal(ProgramContext& ctx);

// The entry: platform check, command line (args without the program name), AppHandle (the
// process id), then the run of the mode. An escaping exception is reported on stderr and
// ends the program. Always returns 0.
int programEntry(ProgramContext& ctx, const std::vector<std::string>& args, const ProgramModes& modes);

}  // namespace measurement
