#pragma once
// Opening the acquisition station's block at start.

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// InstrumentCount := 1; opens the block named ctx.StationBlockName into ctx.Station (never
// creating it; a block shorter than its layout is not used). In manual mode the station's
// instrument and count are taken: an instrument outside 0..7 is ignored (the command
// line's index stays) and a count is bounded to 1..8. Automatic mode takes neither.
void OpenStationBlock(ProgramContext& ctx);

}  // namespace measurement
