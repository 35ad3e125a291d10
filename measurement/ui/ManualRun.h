#pragma once
// A manual start: the application, the main window and its message loop.

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// Creates the application and TFormMain, runs its creation handler, shows it and runs the
// message loop until the window closes. Returns the loop's result.
//
// With the environment variable VENTRIX_STARTUP_PROBE set, the window closes itself as
// soon as it has been shown and painted with its lists filled, after writing the line
// "ventrix: shown" to standard output: the start-up benchmark and the tests time and drive
// a whole start and shutdown through it.
int runMainWindow(ProgramContext& ctx, int& argc, char** argv);

inline constexpr const char* kStartupProbeVariable = "VENTRIX_STARTUP_PROBE";
inline constexpr const char* kStartupProbeLine = "ventrix: shown";

}  // namespace measurement
