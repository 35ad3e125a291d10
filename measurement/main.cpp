// VentrixDravik: the measurement program.

#include <string>
#include <vector>

#include "measurement/core/program/ErrorSound.h"
#include "measurement/core/program/ProgramEntry.h"
#include "measurement/core/runs/AutomaticRun.h"
#include "platform/FatalSignals.h"
#include "platform/ProgramFolder.h"

int main(int argc, char** argv) {
    // A file-size limit makes writes fail, reported as such, instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    measurement::ProgramContext ctx;
    ctx.ExeFolder = platform::executableFolder();
    measurement::SoundLayerOutput sound;
    ctx.SoundOutput = &sound;
    const measurement::AutomaticRunParts automaticParts = measurement::ProgramAutomaticRunParts();
    measurement::ProgramModes modes;
    modes.RunAutomatic = [&automaticParts](measurement::ProgramContext& c) {
        measurement::RunAutomatic(c, automaticParts);
    };
    // The main window joins here as it is built.
    return measurement::ProgramEntry(ctx, std::vector<std::string>(argv + 1, argv + argc), modes);
}
