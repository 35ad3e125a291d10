#pragma once
// The run-time objects both modes share, created at the start of the main window or of the
// automatic run and freed at its end.

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// Creates the run-time objects in their order; the state image starts zero-filled.
void CreateWorkObjects(ProgramContext& ctx);

// Closes the station block and frees the run-time objects in their order.
void FreeWorkObjects(ProgramContext& ctx);

}  // namespace measurement
