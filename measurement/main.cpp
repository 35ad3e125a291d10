// VentrixDravik: the measurement program.

#include <string>
#include <vector>

#include "measurement/core/program/ErrorSound.h"
#include "measurement/core/program/ProgramEntry.h"
#include "measurement/core/runs/AutomaticRun.h"
#include "platform/FatalSignals.h"
#include "platform/ProgramFolder.h"
#ifdef VENTRIX_WITH_WINDOWS
#include "measurement/ui/ManualRun.h"
#endif

int main(int argc, char** argv) {
    // A file-size limit makes writes fail, reported as such, instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    measurement::ProgramContext ctx;
    ctx.ExeFolder = platform::executableFolder();
    measurement::SoundLayerOutput sound;
    ctx.SoundOutput = &sound;
    const measurement::AutomaticRunParts automaticParts = measurement::ProgramAutomaticRunParts();
    measurement::ProgramModes modes;
    // Automatic mode never creates the application: it needs no display.
    modes.RunAutomatic = [&automaticParts](measurement::ProgramContext& c) {
        measurement::RunAutomatic(c, automaticParts);
    };
#ifdef VENTRIX_WITH_WINDOWS
    modes.RunManual = [&argc, argv](measurement::ProgramContext& c) { measurement::RunMainWindow(c, argc, argv); };
#endif
    return measurement::ProgramEntry(ctx, std::vector<std::string>(argv + 1, argv + argc), modes);
}
