// VentrixDravik: the measurement program.

#include <string>
#include <vector>

#include "measurement/core/ErrorSound.h"
#include "measurement/core/ProgramEntry.h"
#include "platform/ProgramFolder.h"

int main(int argc, char** argv) {
    measurement::ProgramContext ctx;
    ctx.ExeFolder = platform::executableFolder();
    measurement::SoundLayerOutput sound;
    ctx.SoundOutput = &sound;
    // The automatic run and the main window join here as they are built.
    const measurement::ProgramModes modes;
    return measurement::ProgramEntry(ctx, std::vector<std::string>(argv + 1, argv + argc), modes);
}
