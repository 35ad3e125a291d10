// VentrixDravik: the measurement program. Built twice from this file: VentrixDravik, the
// program the station and the operator start, links no window library, so that an automatic
// run loads none; a manual start leaves it for VentrixDravikWindow beside it (same process,
// same arguments), which holds the windows and runs either mode itself.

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
#ifdef VENTRIX_WINDOW_PROGRAM
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#endif

int main(int argc, char** argv) {
    // A file-size limit makes writes fail, reported as such, instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    measurement::ProgramContext ctx;
    ctx.ExeFolder = platform::executableFolder();
    measurement::SoundLayerOutput sound;
    ctx.SoundOutput = &sound;
    const measurement::AutomaticRunParts automaticParts = measurement::programAutomaticRunParts();
    measurement::ProgramModes modes;
    // Automatic mode never creates the application: it needs no display.
    modes.RunAutomatic = [&automaticParts](measurement::ProgramContext& c) {
        measurement::RunAutomatic(c, automaticParts);
    };
#if defined(VENTRIX_WITH_WINDOWS)
    modes.RunManual = [&argc, argv](measurement::ProgramContext& c) { measurement::runMainWindow(c, argc, argv); };
#elif defined(VENTRIX_WINDOW_PROGRAM)
    // The process becomes the window program: the same process id (the printing program's
    // argument) and the same arguments, its own name included.
    modes.RunManual = [argv](measurement::ProgramContext& c) {
        const std::string program = c.ExeFolder + VENTRIX_WINDOW_PROGRAM;
        ::execv(program.c_str(), argv);
        throw std::runtime_error(program + ": " + std::strerror(errno));
    };
    modes.ManualHandedOver = true;
#endif
    return measurement::programEntry(ctx, std::vector<std::string>(argv + 1, argv + argc), modes);
}
